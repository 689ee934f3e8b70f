#include <iostream>

#include "app/app.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  quarto::app::App app(quarto::platform::ReadProcessContext(argc, argv), std::cout);
  return app.Run();
}
