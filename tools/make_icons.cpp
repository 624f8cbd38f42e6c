// Makes the program's icon at each size of the hicolor theme from one large
// source image: make_icons [--raw] SOURCE FOLDER NAME SIZE... writes
// FOLDER/<size>x<size>/apps/NAME.png for every size. With --raw it writes
// NAME.argb instead: the bare pixels as an X window icon holds them, one
// 32-bit ARGB word a pixel, not premultiplied, in this machine's byte order,
// row by row from the top, which a program hands on without converting.

// Qt
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

// Std
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// An ARGB32 image: four bytes a pixel, the rows following each other without
// padding.
bool writeRaw(const QImage &icon, const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly)
        && file.write(reinterpret_cast<const char *>(icon.constBits()), icon.sizeInBytes()) == icon.sizeInBytes()
        && file.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    const bool raw = argc > 1 && std::strcmp(argv[1], "--raw") == 0;
    const int first = raw ? 2 : 1;
    if (argc < first + 4) {
        std::fputs("usage: make_icons [--raw] SOURCE FOLDER NAME SIZE...\n", stderr);
        return 2;
    }
    QImage source(QString::fromLocal8Bit(argv[first]));
    if (source.isNull() || source.width() != source.height()) {
        std::fprintf(stderr, "make_icons: %s is no square image\n", argv[first]);
        return 1;
    }
    source = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QString folder = QString::fromLocal8Bit(argv[first + 1]);
    const QString name = QString::fromLocal8Bit(argv[first + 2]);
    for (int i = first + 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size <= 0 || size > source.width()) {
            std::fprintf(stderr, "make_icons: size %s is not between 1 and %d\n", argv[i], source.width());
            return 1;
        }
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        const QString path = QStringLiteral("%1/%2.%3").arg(dir, name, QLatin1String(raw ? "argb" : "png"));
        const QImage icon = scaledTo(source, size).convertToFormat(QImage::Format_ARGB32);
        if (!QDir().mkpath(dir) || !(raw ? writeRaw(icon, path) : icon.save(path, "PNG"))) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
