/*
 * Builds the two fonts by family name; the application default comes from the same function as the
 * proportional one.
 */
#include "platform/fonts.h"

#include <QApplication>
#include <QFont>

namespace tarvex::platform {

QFont ProportionalFont(double pointSize) {
    QFont font(QString::fromLatin1(kProportionalFontFamily));
    // The hint matters only when the family is missing: Qt then looks for a substitute of this
    // kind.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    return font;
}

QFont MonospaceFont(double pointSize) {
    QFont font(QString::fromLatin1(kMonospaceFontFamily));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(pointSize);
    return font;
}

void InstallApplicationFonts() { QApplication::setFont(ProportionalFont(10)); }

} // namespace tarvex::platform
