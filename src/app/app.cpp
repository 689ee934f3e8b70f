#include "app/app.h"

namespace quarto::app {

App::App(int argc, char** argv) : argc_(argc), argv_(argv) {}

int App::Run() { return 0; }

}  // namespace quarto::app
