#include "engine/web_address.h"

namespace engine {

namespace {

bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }
bool isHex(char c) noexcept { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isLetter(char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
int hexValue(char c) noexcept {
  if (isDigit(c)) return c - '0';
  return (c | 0x20) - 'a' + 10;
}

bool allOf(std::string_view s, bool (*pred)(char) noexcept) noexcept {
  if (s.empty()) return false;
  for (char c : s)
    if (!pred(c)) return false;
  return true;
}

// The value of a short run of decimal digits (checked by the caller).
int decimal(std::string_view digits) noexcept {
  int v = 0;
  for (char c : digits) v = v * 10 + (c - '0');
  return v;
}

// Four decimal numbers from 0 to 255, without leading zeros (which some parsers read
// as octal).
bool dottedQuad(std::string_view host) noexcept {
  int parts = 0;
  while (true) {
    const std::size_t dot = host.find('.');
    const std::string_view part = host.substr(0, dot);
    if (!allOf(part, isDigit) || part.size() > 3 || (part.size() > 1 && part[0] == '0')) return false;
    if (decimal(part) > 255) return false;
    ++parts;
    if (dot == std::string_view::npos) break;
    host.remove_prefix(dot + 1);
  }
  return parts == 4;
}

// "[" hex groups and colons "]", with at most one "::".
bool bracketedIpv6(std::string_view host) noexcept {
  if (host.size() < 4 || host.front() != '[' || host.back() != ']') return false;
  const std::string_view inner = host.substr(1, host.size() - 2);
  int groups = 0, run = 0;
  for (char c : inner) {
    if (c == ':') {
      run = 0;
      continue;
    }
    if (!isHex(c) || ++run > 4) return false;
    if (run == 1) ++groups;
  }
  const std::size_t gap = inner.find("::");
  if (gap != std::string_view::npos && inner.find("::", gap + 1) != std::string_view::npos) return false;
  return gap != std::string_view::npos ? groups < 8 : groups == 8;
}

// A browser reads a host whose last label is a number (decimal, or hex after 0x) as an
// IPv4 address, whatever comes before it: 2130706433, 0x7f.1, 127.1.
bool looksNumeric(std::string_view host) noexcept {
  const std::size_t dot = host.rfind('.');
  const std::string_view last = dot == std::string_view::npos ? host : host.substr(dot + 1);
  if (last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X'))
    return last.size() == 2 || allOf(last.substr(2), isHex);
  return allOf(last, isDigit);
}

// Letters, digits and inner hyphens, 1 to 63 of them a label, 253 in all.
std::optional<std::string> refuseHostName(std::string_view host) {
  if (host.size() > 253) return "address has a host name longer than 253 characters";
  while (true) {
    const std::size_t dot = host.find('.');
    const std::string_view label = host.substr(0, dot);
    if (label.empty()) return "address has an empty part in its host name";
    if (label.size() > 63) return "address has a part of its host name longer than 63 characters";
    if (label.front() == '-' || label.back() == '-') return "address has a host name part that begins or ends with a dash";
    for (char c : label)
      if (!isLetter(c) && !isDigit(c) && c != '-') return "address has an invalid host";
    if (dot == std::string_view::npos) return std::nullopt;
    host.remove_prefix(dot + 1);
  }
}

std::optional<std::string> refusePort(std::string_view port) {
  if (!allOf(port, isDigit) || port.size() > 5 || port[0] == '0' || decimal(port) > 65535)
    return "address has an invalid port";
  return std::nullopt;
}

// Every "%" starts two hex digits, and none of them stands for a control character.
std::optional<std::string> refuseEscapes(std::string_view url) {
  for (std::size_t i = url.find('%'); i != std::string_view::npos; i = url.find('%', i + 1)) {
    if (i + 2 >= url.size() || !isHex(url[i + 1]) || !isHex(url[i + 2]))
      return "address has a \"%\" that is not followed by two hex digits";
    const int byte = hexValue(url[i + 1]) * 16 + hexValue(url[i + 2]);
    if (byte < 0x20 || byte == 0x7f) return "address has a percent-encoded control character";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> refuseAddress(std::string_view url, AddressRules rules) {
  constexpr std::string_view scheme = "https://";
  if (url.substr(0, scheme.size()) != scheme) return "only https addresses are opened";
  if (url.size() > 2048) return "address too long";
  for (unsigned char c : url) {
    if (c <= 0x20 || c >= 0x7f) return "address contains a space, a control or a non-ASCII character";
    switch (c) {
      case '"': case '\'': case '`': case '\\': case '<': case '>': case '|': case ';':
      case '$': case '{': case '}': case '^':
        return "address contains a character that is not allowed in a link";
      default: break;
    }
  }
  // Anywhere, not only before the host: parsers disagree on where user information ends.
  if (url.find('@') != std::string_view::npos) return "address contains \"@\" (user information)";
  if (auto why = refuseEscapes(url)) return why;

  const std::string_view rest = url.substr(scheme.size());
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.empty()) return "address has no host";
  // The port's colon is the last one, after an IPv6 address's closing bracket.
  const std::size_t close = authority.rfind(']');
  const std::size_t colon = authority.rfind(':');
  const bool hasPort = colon != std::string_view::npos && (close == std::string_view::npos || colon > close);
  const std::string_view host = authority.substr(0, hasPort ? colon : std::string_view::npos);
  if (host.empty()) return "address has no host";
  if (hasPort) {
    if (!rules.allowIpAndPort) return "address has a port (allowed only when the settings ask for it)";
    if (auto why = refusePort(authority.substr(colon + 1))) return why;
  }
  if (host.front() == '[' || dottedQuad(host) || looksNumeric(host)) {
    if (!rules.allowIpAndPort) return "address has an IP address as its host (allowed only when the settings ask for it)";
    if (dottedQuad(host) || bracketedIpv6(host)) return std::nullopt;
    return "address has an invalid IP address as its host";
  }
  return refuseHostName(host);
}

}  // namespace engine
