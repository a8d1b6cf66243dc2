// The two fonts of the front end, shipped as a Debian package (fonts-dejavu-core),
// so that text extents, and with them bounding boxes and saved sheet sizes, are the
// same on every machine: DejaVu Sans where a proportional font is meant, DejaVu
// Sans Mono for the monospace one.
#pragma once

class QFont;

namespace tarvex::platform {

inline constexpr const char* kProportionalFontFamily = "DejaVu Sans";
inline constexpr const char* kMonospaceFontFamily = "DejaVu Sans Mono";

QFont ProportionalFont(double pointSize);
QFont MonospaceFont(double pointSize);

// Makes the proportional font the application's default (at 10 points).
void InstallApplicationFonts();

} // namespace tarvex::platform
