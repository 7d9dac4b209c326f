#pragma once
// Assistive tools see the objects of a display: the window of a display control has one accessible child
// per named, detectable object of the loaded display, with the object's name and its place on the screen
// (the part inside the window), and a text object's text as its description. The window's own description
// is what the display says: the texts of its text objects, one a line, so that a screen reader reads it
// out. Installed once with the display engine's factories. UI thread only.

class QWidget;

void InstallDisplayAccessibility();
// Tells assistive tools that the objects of the display in `window`, and with them its description, changed
// (another display was loaded).
void AnnounceDisplayObjectsChanged(QWidget* window);
