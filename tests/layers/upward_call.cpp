// A toolkit file that declares a function of a layer above by hand and calls
// it: no include shows it, and the link-level layer check must reject it.
void M_SaveDefaults();
void Probe() { M_SaveDefaults(); }
