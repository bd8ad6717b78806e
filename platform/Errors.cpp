#include "platform/Errors.h"

namespace zalb {

Message::Message(const char* msgid, std::vector<Message> arguments)
{
    pieces_.push_back({true, msgid ? msgid : "", std::move(arguments)});
}

Message::Message(std::string text)
{
    pieces_.push_back({false, std::move(text), {}});
}

Message& Message::operator+=(const Message& more)
{
    pieces_.insert(pieces_.end(), more.pieces_.begin(), more.pieces_.end());
    return *this;
}

std::string Message::text() const
{
    return text([](const char* msgid) { return std::string(msgid); });
}

std::string Message::text(const Translator& translate) const
{
    std::string result;
    for (const Piece& piece : pieces_) {
        if (!piece.isId) {
            result += piece.text;
            continue;
        }
        const std::string format = piece.text.empty() ? std::string() : translate(piece.text.c_str());
        std::size_t next = 0;
        for (std::size_t at = 0; at < format.size(); ++at) {
            if (format[at] == '%' && at + 1 < format.size() && format[at + 1] == 's') {
                if (next < piece.arguments.size())
                    result += piece.arguments[next++].text(translate);
                ++at;
                continue;
            }
            result += format[at];
        }
        for (; next < piece.arguments.size(); ++next)
            result += (result.empty() ? "" : ": ") + piece.arguments[next].text(translate);
    }
    return result;
}

Message Message::replaced(const std::string& from, const std::string& to) const
{
    Message copy;
    copy.pieces_ = pieces_;
    for (Piece& piece : copy.pieces_) {
        if (!piece.isId) {
            for (std::size_t at = piece.text.find(from); !from.empty() && at != std::string::npos;
                 at = piece.text.find(from, at + to.size()))
                piece.text.replace(at, from.size(), to);
        }
        for (Message& argument : piece.arguments)
            argument = argument.replaced(from, to);
    }
    return copy;
}

} // namespace zalb
