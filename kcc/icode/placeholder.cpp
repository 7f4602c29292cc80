// Replaced as this subsystem is built.
