#pragma once
// The Help button of the login, password and note dialogs and of the automatic-logout notice: opens the user
// manual (without a topic) through the main frame's common utilities; nothing without a main frame.
// UI thread only.

void OnDialogHelp();
