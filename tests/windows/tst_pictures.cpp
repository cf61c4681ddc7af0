// The pictures built into the program, read back by name as the about box
// reads them: the sixteen globe frames and the about picture.
#include "desktop/platform/Bitmaps.h"

#include <QFile>
#include <QtEndian>
#include <QtTest>

using namespace quillon;

namespace {

// Checks the built-in bitmaps twice over: as raw file bytes, whose header fields are parsed into
// this struct, and as the images LoadBitmapResource decodes from the same names. The raw side pins
// down the storage format, the decoded side the size, palette and colours. ResourceBytes gives an
// empty array for a resource it cannot open, so tests check the length before they hand the bytes
// to ParseHeader.
struct BmpHeader {
    quint32 dataOffset = 0;
    qint32 width = 0;
    qint32 height = 0;
    quint16 bitCount = 0;
    quint32 compression = 0;
    quint32 coloursUsed = 0;
};

// Gives an empty array when the name cannot be opened, which the callers' size check then reports.
QByteArray ResourceBytes(const QString &name) {
    LoadBitmapResource(name); // makes sure the resources are registered
    QFile file(QStringLiteral(":/bitmaps/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Reads at the fixed offsets of a BMP file: a 14-byte file header, then the info header, with the
// numbers little-endian whatever the machine. The last field ends at byte 50, and there is no
// length check here, so callers must have made sure of more than 54 bytes.
BmpHeader ParseHeader(const QByteArray &bytes) {
    BmpHeader h;
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    h.dataOffset = qFromLittleEndian<quint32>(p + 10);
    h.width = qFromLittleEndian<qint32>(p + 18);
    h.height = qFromLittleEndian<qint32>(p + 22);
    h.bitCount = qFromLittleEndian<quint16>(p + 28);
    h.compression = qFromLittleEndian<quint32>(p + 30);
    h.coloursUsed = qFromLittleEndian<quint32>(p + 46);
    return h;
}

} // namespace

class TestPictures : public QObject {
    Q_OBJECT

  private slots:
    void globeFrameFormat_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        for (int n = 1; n <= 16; ++n) {
            // The frames are not all the same size: W3 and W15 are 34 by 33, W8 is 33 by 33 and
            // the rest 34 by 34.
            int w = 34, h = 34;
            if (n == 3 || n == 15)
                h = 33;
            if (n == 8)
                w = h = 33;
            QTest::addRow("W%d", n) << n << w << h;
        }
    }

    // Uncompressed 8-bit with a full 256-colour palette, at the frame's own
    // size, on the light grey background, showing sea, land and outline.
    void globeFrameFormat() {
        QFETCH(int, number);
        QFETCH(int, width);
        QFETCH(int, height);
        const QByteArray bytes = ResourceBytes(QStringLiteral("W%1").arg(number));
        // Both headers take 14 + 40 = 54 bytes; past this line ParseHeader stays inside the array.
        QVERIFY(bytes.size() > 54);
        QCOMPARE(bytes.left(2), QByteArray("BM"));
        const BmpHeader h = ParseHeader(bytes);
        QCOMPARE(h.width, width);
        QCOMPARE(h.height, height); // positive: stored bottom-up, as usual
        QCOMPARE(h.bitCount, quint16(8));
        QCOMPARE(h.compression, quint32(0));
        // In an 8-bit BMP a count of 0 means the full palette of 256.
        QVERIFY(h.coloursUsed == 0 || h.coloursUsed == 256);
        QCOMPARE(h.dataOffset, quint32(14 + 40 + 256 * 4));
        // BMP rows are padded to a multiple of four bytes, so widths 33 and 34 both take 36. W1 is
        // then 1078 + 36 * 34 = 2302 bytes in all.
        const qsizetype row = (width + 3) & ~3;
        QCOMPARE(bytes.size(), qsizetype(h.dataOffset) + row * height);

        const QImage image = LoadBitmapResource(QStringLiteral("W%1").arg(number));
        QCOMPARE(image.format(), QImage::Format_Indexed8);
        QCOMPARE(image.colorCount(), 256);
        QCOMPARE(image.size(), QSize(width, height));
        QCOMPARE(QColor(image.pixel(0, 0)), QColor(192, 192, 192));
        QCOMPARE(QColor(image.pixel(width - 1, height - 1)), QColor(192, 192, 192));
        bool black = false, blue = false, green = false;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const QColor c(image.pixel(x, y));
                // Each flag stays set once a pixel has matched, so one pixel of the colour
                // anywhere is enough. Blue and green are ranges, not exact shades.
                black |= c == QColor(Qt::black);
                blue |= c.blue() > 100 && c.red() < 80 && c.green() < 120;
                green |= c.green() > 80 && c.red() < 80 && c.blue() < 80;
            }
        QVERIFY(black);
        QVERIFY(blue);
        QVERIFY(green);
    }

    // One turn: every frame differs from the one before it, W1 from W16 too.
    void consecutiveFramesDiffer() {
        for (int n = 1; n <= 16; ++n) {
            // Wraps round: 1 gives 2, and 16 gives 16 % 16 + 1 = 1.
            const int next = n % 16 + 1;
            const QImage a = LoadBitmapResource(QStringLiteral("W%1").arg(n));
            const QImage b = LoadBitmapResource(QStringLiteral("W%1").arg(next));
            int differing = 0;
            // 33 by 33 is the area all frames have, W8 being the smallest; going to 34 would read
            // outside some of them.
            for (int y = 0; y < 33; ++y)
                for (int x = 0; x < 33; ++x)
                    differing += a.pixel(x, y) != b.pixel(x, y);
            // More than 20 of the 1089 compared pixels, so a few stray ones do not pass as a new
            // frame.
            QVERIFY2(differing > 20, qPrintable(QStringLiteral("W%1 and W%2").arg(n).arg(next)));
        }
    }

    void aboutPicture() {
        const QByteArray bytes = ResourceBytes(QStringLiteral("ABOUT"));
        QVERIFY(bytes.size() > 54);
        const BmpHeader h = ParseHeader(bytes);
        QCOMPARE(h.width, 114);
        QCOMPARE(h.height, 41);
        QCOMPARE(h.bitCount, quint16(24));
        QCOMPARE(h.compression, quint32(0));
        QVERIFY(!LoadBitmapResource(QStringLiteral("ABOUT")).isNull());
    }

    void programIcon() { QVERIFY(!ProgramIcon().pixmap(64, 64).isNull()); }

    void unknownNameGivesNullImage() {
        // One past the last frame: an unknown name has to come back as a null image.
        QVERIFY(LoadBitmapResource(QStringLiteral("W17")).isNull());
    }
};

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
