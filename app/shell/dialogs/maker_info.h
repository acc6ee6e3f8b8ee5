#pragma once

#include <string_view>

// The maker's addresses for the About dialog. None is set up yet: they lie under the reserved
// ".invalid" domain, which never resolves, and the dialog leaves them out until real ones
// stand here, so no user writes to or opens a name that a stranger could register.
namespace app::maker {

inline constexpr const char* site = "https://ampelora.invalid";
inline constexpr const char* siteText = "ampelora.invalid";
inline constexpr const char* email = "kontakt@ampelora.invalid";
inline constexpr const char* rights = "© 2026 Ampelora. Alle rettigheder forbeholdes.";

// False while the addresses above are the reserved placeholders.
constexpr bool hasContact() {
    return !std::string_view(siteText).ends_with(".invalid");
}

} // namespace app::maker
