#pragma once
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// Marks a message id for xgettext without translating it here.
#ifndef N_
#define N_(text) text
#endif

namespace zalb {

// A message for the user, kept untranslated until a window shows it: pieces of
// plain text (paths, numbers, the system's own error texts) and of message ids
// of the "default" catalogue. A message id holds one "%s" per argument, in
// order; arguments beyond its "%s" follow it, each after ": ". An argument is a
// message itself, so a failure can carry the one it grew from.
class Message {
public:
    using Translator = std::function<std::string(const char* msgid)>;

    Message() = default;
    // A message id (a literal of the catalogue) and its arguments.
    Message(const char* msgid, std::vector<Message> arguments = {});
    // Plain text, shown as it is.
    Message(std::string text);

    // Appends a piece.
    Message& operator+=(const Message& more);

    // The text with every message id as it stands (untranslated).
    std::string text() const;
    // The text with every message id passed through `translate`.
    std::string text(const Translator& translate) const;

    // The same message with `from` replaced by `to` in its plain texts.
    Message replaced(const std::string& from, const std::string& to) const;

private:
    struct Piece {
        bool isId = false;
        std::string text;
        std::vector<Message> arguments;
    };
    std::vector<Piece> pieces_;
};

// An error that carries a Message; what() is its untranslated text.
class Error : public std::runtime_error {
public:
    explicit Error(Message message) : std::runtime_error(message.text()), message_(std::move(message)) {}
    Error(const char* msgid, std::vector<Message> arguments) : Error(Message(msgid, std::move(arguments))) {}
    const Message& message() const { return message_; }

private:
    Message message_;
};

// The program's own refusal: its message is a text meant for the user.
class Refusal : public Error {
public:
    using Error::Error;
};

// A failure of a library, a file or a device, with a message naming what failed.
class Failure : public Error {
public:
    using Error::Error;
};

// The message of any exception: an Error's own, else what() as plain text.
inline Message messageOf(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const Error*>(&error))
        return own->message();
    return Message(std::string(error.what()));
}

} // namespace zalb
