#include "app/app.h"

int main(int argc, char** argv) {
  quarto::app::App app(argc, argv);
  return app.Run();
}
