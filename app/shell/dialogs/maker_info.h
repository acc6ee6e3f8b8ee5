#pragma once

// The maker's addresses, shown in the About dialog. Placeholders until the real ones are
// known.
namespace app::maker {

inline constexpr const char* site = "https://ampelora.example.dk";
inline constexpr const char* siteText = "ampelora.example.dk";
inline constexpr const char* email = "kontakt@ampelora.example.dk";
inline constexpr const char* rights = "© 2026 Ampelora. Alle rettigheder forbeholdes.";

} // namespace app::maker
