// The App owns one run's state and wires the subsystems together.
#pragma once

namespace quarto::app {

class App {
 public:
  App(int argc, char** argv);
  int Run();

 private:
  int argc_;
  char** argv_;
};

}  // namespace quarto::app
