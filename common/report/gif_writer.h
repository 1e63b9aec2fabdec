// A GIF writer (Qt reads GIF but does not write it): the image reduced to a fixed palette of a
// 6 x 6 x 6 colour cube and 40 greys, LZW-compressed, one frame, GIF89a.
#pragma once

#include <QByteArray>
#include <QImage>

namespace pulvo::report {

QByteArray EncodeGif(const QImage& image);

}  // namespace pulvo::report
