// Makes the program's icon at each size of the hicolor theme from one large
// source image: make_icons SOURCE FOLDER NAME SIZE... writes
// FOLDER/<size>x<size>/apps/NAME.png for every size.

// Qt
#include <QDir>
#include <QImage>
#include <QString>

// Std
#include <cstdio>
#include <cstdlib>

namespace {

// Halving step by step down to twice the size, then one smooth step: a
// single bilinear step from 256 to 16 pixels would skip most of the source
// and leave the edges ragged.
QImage scaledTo(QImage image, int size)
{
    while (image.width() >= 4 * size)
        image = image.scaled(image.width() / 2, image.height() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (image.width() != size)
        image = image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 5) {
        std::fputs("usage: make_icons SOURCE FOLDER NAME SIZE...\n", stderr);
        return 2;
    }
    QImage source(QString::fromLocal8Bit(argv[1]));
    if (source.isNull() || source.width() != source.height()) {
        std::fprintf(stderr, "make_icons: %s is no square image\n", argv[1]);
        return 1;
    }
    source = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]);
    for (int i = 4; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size <= 0 || size > source.width()) {
            std::fprintf(stderr, "make_icons: size %s is not between 1 and %d\n", argv[i], source.width());
            return 1;
        }
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        const QString path = QStringLiteral("%1/%2.png").arg(dir, name);
        if (!QDir().mkpath(dir) || !scaledTo(source, size).convertToFormat(QImage::Format_ARGB32).save(path, "PNG")) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
