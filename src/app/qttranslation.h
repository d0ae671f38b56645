#pragma once

// Qt's own texts, such as the message box's button, in the user's language: Qt's Chinese
// translation when the system's interface language is Chinese. The window's own texts are
// Chinese as drawn, whatever the language. Called once the application object exists.
void LoadQtTranslation();
