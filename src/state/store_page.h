// Where the game's own page in the store is. A device opens it in the store's app by its
// scheme; the desktop and the browser cannot, and open the store's web page instead. The app's
// package id (the ads manager's PackageName, set in scene 0) ends either address.
#pragma once

#include <string>

#include "platform/services/platform_services.h"

namespace store {

constexpr const char* kAppScheme = "market://details?id=";
constexpr const char* kWebPage = "https://play.google.com/store/apps/details?id=";

inline std::string page(eng::PlatformServices::StoreLinks form, const std::string& package_id) {
    return (form == eng::PlatformServices::StoreLinks::app_scheme ? kAppScheme : kWebPage) + package_id;
}

}  // namespace store
