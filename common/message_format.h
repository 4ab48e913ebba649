#pragma once

#include <concepts>
#include <span>
#include <string>
#include <string_view>

// A message with its arguments put in by position: "{0}" is the first, "{1}"
// the second, in any order and as often as the text wants them, so that a
// translation may reorder a sentence; "{{" and "}}" are a brace. A "{N}" with
// no argument N, or a brace that opens nothing, stays as it is.
std::string formatMessageWith(std::string_view pattern, std::span<const std::string> arguments);

namespace message_format_detail {

inline std::string argumentText(std::string_view text) { return std::string(text); }
inline std::string argumentText(const char* text) { return text ? text : ""; }
template <std::integral T>
requires(!std::same_as<T, bool> && !std::same_as<T, char>) std::string argumentText(T number) {
    return std::to_string(number);
}

}  // namespace message_format_detail

// formatMessage(_("Copied {0}"), what): texts as they are, numbers in decimal.
template <class... Arguments>
std::string formatMessage(std::string_view pattern, const Arguments&... arguments) {
    using message_format_detail::argumentText;
    const std::string texts[] = {argumentText(arguments)..., std::string()};
    return formatMessageWith(pattern, std::span<const std::string>(texts, sizeof...(Arguments)));
}
