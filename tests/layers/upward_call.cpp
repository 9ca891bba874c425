// A state file that declares a function of the toolkit above by hand and
// calls it: no include shows it, and the link-level layer check must reject it.
struct DMXINFO;
extern DMXINFO newc;
void DrawCurrentConfig(const DMXINFO &setup);
void Probe() { DrawCurrentConfig(newc); }
