// A core file that declares a function of the terminal backend by hand and
// calls it: the wing check must reject it.
#include <string>
std::string TerminalProblem(const char *term);
std::string Probe() { return TerminalProblem("xterm"); }
