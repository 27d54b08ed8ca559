// quillo-skin: draws every bitmap and icon of the skin table, synthesises
// the sounds and writes a contact sheet.
//
//   quillo-skin --out DIR [--qrc FILE] [--previews] [--scales P,P,...]
//   quillo-skin --out DIR --scale S
//
// DIR/<id>.png for each picture, DIR/<name>.wav for each sound and
// DIR/contact-sheet.png. With --scales, the pictures are drawn again at
// each ratio P/100 (device pixels per logical pixel) into DIR/<P>/<id>.png,
// by one child process per ratio (the drawings cache their bases). With
// --qrc, also a Qt resource file that maps them to :/skin/<id>.png,
// :/skin/<P>/<id>.png and :/sounds/<name>.wav. With --previews, also
// DIR/preview-*.png: windows put together from their pictures, for review.
// --scale S draws only the pictures, at ratio S.
// With --program-icon, one program icon at one size (ProgramIcon.h).

#include "ContactSheet.h"
#include "Previews.h"
#include "ProgramIcon.h"
#include "SkinGenerator.h"
#include "SkinTable.h"
#include "WaveSynth.h"

#include "SkinPaint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

int Usage()
{
    std::fputs("usage: quillo-skin --out DIR [--qrc FILE] [--previews] [--scales P,P,...]\n"
               "       quillo-skin --out DIR --scale S\n",
               stderr);
    return 2;
}

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(bytes);
    return f.commit();
}

bool HasTransparency(const QImage& img)
{
    const QImage argb = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(row[x]) != 255)
                return true;
    }
    return false;
}

bool WriteQrc(const QString& qrcPath, const QString& outDir, const QStringList& scales)
{
    const QDir base = QFileInfo(qrcPath).absoluteDir();
    QString text;
    QTextStream s(&text);
    s << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/skin\">\n";
    for (const QString& folder : QStringList{QString()} + scales) {
        const QString prefix = folder.isEmpty() ? QString() : folder + "/";
        for (const SkinEntry& e : AllSkinEntries())
            s << "  <file alias=\"" << prefix << e.id << ".png\">"
              << base.relativeFilePath(outDir + "/" + prefix + QStringLiteral("%1.png").arg(e.id)) << "</file>\n";
    }
    s << "</qresource>\n<qresource prefix=\"/sounds\">\n";
    for (std::string_view name : AllSkinSounds()) {
        const QString n = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
        s << "  <file alias=\"" << n << ".wav\">" << base.relativeFilePath(outDir + "/" + n + ".wav") << "</file>\n";
    }
    s << "</qresource>\n</RCC>\n";
    s.flush();
    return WriteBytes(qrcPath, text.toUtf8());
}

}  // namespace

int main(int argc, char** argv)
{
    // Pictures are drawn off screen; the tool must run on build machines
    // without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt wants a private runtime folder; give it one rather than a warning.
    QTemporaryDir runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeDir.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
    QGuiApplication app(argc, argv);
    if (app.arguments().value(1) == QLatin1String("--program-icon"))
        return WriteProgramIcon(app.arguments().mid(1));

    QString outDir, qrcPath;
    bool previews = false;
    qreal scale = 1;
    QStringList scales;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--out") && i + 1 < args.size())
            outDir = args[++i];
        else if (args[i] == QLatin1String("--qrc") && i + 1 < args.size())
            qrcPath = args[++i];
        else if (args[i] == QLatin1String("--previews"))
            previews = true;
        else if (args[i] == QLatin1String("--scales") && i + 1 < args.size())
            scales = args[++i].split(',', Qt::SkipEmptyParts);
        else if (args[i] == QLatin1String("--scale") && i + 1 < args.size())
            scale = args[++i].toDouble();
        else
            return Usage();
    }
    for (const QString& percent : scales)
        if (const int p = percent.toInt(); p <= 100 || p > 400 || QString::number(p) != percent)
            return Usage();
    if (outDir.isEmpty() || scale < 1 || scale > 4)
        return Usage();
    outDir = QDir(outDir).absolutePath();
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "quillo-skin: cannot create %s\n", qPrintable(outDir));
        return 1;
    }

    // The other ratios draw at the same time as this one.
    std::vector<std::unique_ptr<QProcess>> children;
    for (const QString& percent : scales) {
        auto child = std::make_unique<QProcess>();
        child->setProcessChannelMode(QProcess::ForwardedChannels);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--out"), outDir + "/" + percent, QStringLiteral("--scale"),
                      QString::number(percent.toInt() / 100.0)});
        children.push_back(std::move(child));
    }

    int failures = 0;
    skin::SetScale(scale);
    const SkinGenerator generator;
    std::map<int, QImage> pictures;
    for (const SkinEntry& e : AllSkinEntries()) {
        QImage img = generator.Make(e.id);
        if (img.isNull()) {
            std::fprintf(stderr, "quillo-skin: no drawing for picture %d (%s)\n", e.id, e.role);
            ++failures;
            continue;
        }
        const int w = SkinDevicePixels(e.width, scale), h = SkinDevicePixels(e.height, scale);
        if (img.width() != w || img.height() != h || img.devicePixelRatio() != scale) {
            std::fprintf(stderr, "quillo-skin: picture %d drawn %dx%d at %g, table says %dx%d at %g\n", e.id,
                         img.width(), img.height(), img.devicePixelRatio(), w, h, scale);
            ++failures;
            continue;
        }
        // Most bitmaps are opaque (windows copy them as they are); icons and
        // the few round buttons keep their alpha.
        img = img.convertToFormat(e.kind == SkinKind::Icon || HasTransparency(img) ? QImage::Format_ARGB32
                                                                                   : QImage::Format_RGB32);
        if (!img.save(outDir + QStringLiteral("/%1.png").arg(e.id), "PNG")) {
            std::fprintf(stderr, "quillo-skin: cannot write picture %d\n", e.id);
            ++failures;
            continue;
        }
        pictures.emplace(e.id, img);
    }
    if (scale != 1)
        return failures == 0 ? 0 : 1;

    for (std::string_view name : AllSkinSounds()) {
        const auto wave = WaveFile(SynthesizeSound(name));
        const QString path = outDir + "/" + QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())) + ".wav";
        if (!WriteBytes(path, QByteArray(reinterpret_cast<const char*>(wave.data()), static_cast<qsizetype>(wave.size())))) {
            std::fprintf(stderr, "quillo-skin: cannot write %s\n", qPrintable(path));
            ++failures;
        }
    }

    if (!MakeContactSheet(pictures).save(outDir + "/contact-sheet.png", "PNG")) {
        std::fputs("quillo-skin: cannot write the contact sheet\n", stderr);
        ++failures;
    }
    if (previews && failures == 0) {
        for (const Preview& pv : MakePreviews(pictures)) {
            if (!pv.image.save(outDir + "/preview-" + pv.name + ".png", "PNG")) {
                std::fprintf(stderr, "quillo-skin: cannot write preview %s\n", qPrintable(pv.name));
                ++failures;
            }
        }
    }
    for (const auto& child : children) {
        if (!child->waitForFinished(-1) || child->exitStatus() != QProcess::NormalExit || child->exitCode() != 0) {
            std::fputs("quillo-skin: drawing at another scale failed\n", stderr);
            ++failures;
        }
    }
    if (!qrcPath.isEmpty() && !WriteQrc(qrcPath, outDir, scales)) {
        std::fprintf(stderr, "quillo-skin: cannot write %s\n", qPrintable(qrcPath));
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
