#pragma once

class QObject;

namespace zalb::ui {

// Translates the texts of an object and all its children. The first call
// remembers each Spanish text as its message id; every later call translates
// from those ids again, so a form follows a language switch.
// A hint ("short|long") gives the tool tip its short part and the status tip
// its long part; objects marked with dontTranslate() are left alone.
void translateComponent(QObject* root);

// Stores the Spanish hint of an action or widget; translateComponent applies it.
void setHint(QObject* object, const char* hint);

// Stores a Spanish text as the message id of a property ("text", "title",
// "windowTitle", "placeholderText") so that the next translation uses it.
void setMsgid(QObject* object, const char* property, const char* msgid);

void dontTranslate(QObject* object);

} // namespace zalb::ui
