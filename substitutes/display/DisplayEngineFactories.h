#pragma once
// Registers the display engine's creatable classes with the object model: the process display control,
// the colour selector, the colour object and the line-attribute object. Call once at start-up (the entry
// point and tests).

void RegisterDisplayEngineFactories();
