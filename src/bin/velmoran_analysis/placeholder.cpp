// Removed once the tool's first module lands.
