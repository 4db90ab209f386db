#pragma once

// The web pages the program opens in the browser: the file menu's Help, Report Bug and Get Instant
// Meshes entries, and the shader-playground page whose Common tab takes an exported SDF scene.

#include <array>
#include <cstddef>

enum class WebPage : size_t { Tutorials, Contact, RemesherDownload, ShaderPlayground };

inline constexpr std::array<const char*, 4> WEB_ADDRESSES = {
    "https://vandrelis.org/tutorials",
    "https://vandrelis.org/contact",
    "https://github.com/wjakob/instant-meshes",
    "https://www.shadertoy.com/new",
};

constexpr const char* webAddress(WebPage page) { return WEB_ADDRESSES[size_t(page)]; }
