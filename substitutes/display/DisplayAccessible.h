#pragma once
// Assistive tools see the objects of a display: the window of a display control has one accessible child
// per named, detectable object of the loaded display, with the object's name and its place on the screen
// (the part inside the window). Installed once with the display engine's factories. UI thread only.

class QWidget;

void InstallDisplayAccessibility();
// Tells assistive tools that the objects of the display in `window` changed (another display was loaded).
void AnnounceDisplayObjectsChanged(QWidget* window);
