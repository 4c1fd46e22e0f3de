/*
 * Decides once per process whether Qt Quick draws with its own software scene graph instead of
 * OpenGL. The start-up method reads the two environment variables, looks for a GPU device and,
 * only if there is one, asks a short-lived OpenGL context for its renderer string. These facts go
 * into a decision method that touches no system state itself, so it can be tried with made-up
 * values. A positive decision is applied through QQuickWindow; otherwise Qt's own selection is
 * left alone.
 */
#include "app/window/SceneGraphBackend.h"

#include <QDir>
#include <QFileInfo>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

bool SceneGraphBackend::isSoftwareRasteriser(const QString &glRenderer)
{
    // Parts of renderer strings, matched anywhere and in either case, because drivers surround the
    // name with other details. "llvmpipe (LLVM, 256 bits)" matches the first entry.
    static const char *const names[] = {"llvmpipe", "softpipe", "software rasterizer", "swrast", "gdi generic"};
    for (const char *name : names) {
        if (glRenderer.contains(QLatin1String(name), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool SceneGraphBackend::hasGpuDevice(const QString &devFolder)
{
    // The NVIDIA control device is enough on its own; the DRM folder is then not looked at.
    if (QFileInfo::exists(devFolder + QStringLiteral("/nvidiactl")))
        return true;
    const QDir dri(devFolder + QStringLiteral("/dri"));
    // Device nodes are not regular files, so QDir lists them only with the System flag.
    // "renderD128" matches, while "card0" does not, since a display node alone is no render node.
    // A missing folder gives an empty list and so false.
    return !dri.entryList({QStringLiteral("renderD*")}, QDir::System | QDir::Files | QDir::NoDotAndDotDot).isEmpty();
}

bool SceneGraphBackend::shouldUseSoftware(const QString &quickBackendVariable, const QString &rhiBackendVariable,
                                          bool gpuDevice, const std::optional<QString> &glRenderer)
{
    // The variables come first so that the user's choice wins over what was detected. A value of
    // blanks alone counts as not set.
    if (!quickBackendVariable.trimmed().isEmpty() || !rhiBackendVariable.trimmed().isEmpty())
        return false;
    if (!gpuDevice)
        return true;
    // An unset renderer gives false: with a GPU present but no answer from the probe, the software
    // scene graph is not requested.
    return glRenderer && isSoftwareRasteriser(*glRenderer);
}

std::optional<QString> SceneGraphBackend::probeGlRenderer()
{
    QOpenGLContext context;
    // Each step that fails returns unset rather than an error; the locals clean up after
    // themselves.
    if (!context.create())
        return std::nullopt;
    QOffscreenSurface surface;
    // The surface takes the format the context really got, which may differ from the requested
    // one. It must be set before create(), and a mismatch could make makeCurrent fail.
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return std::nullopt;
    // glGetString needs a current context and may return null. The text belongs to the driver, so
    // it is copied into a QString while the context is still current.
    const auto *renderer = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    std::optional<QString> result;
    if (renderer)
        result = QString::fromLatin1(renderer);
    // Releases the context before the surface, declared last and so destroyed first, goes away.
    context.doneCurrent();
    return result;
}

bool SceneGraphBackend::chooseAtStartUp()
{
    const QString quick = qEnvironmentVariable("QT_QUICK_BACKEND");
    const QString rhi = qEnvironmentVariable("QSG_RHI_BACKEND");
    // No probe when the user has chosen: it would cost the context for nothing.
    if (!quick.trimmed().isEmpty() || !rhi.trimmed().isEmpty())
        return false;
    // The cheap look at the device folder comes before the costly probe and decides whether the
    // probe runs at all.
    const bool gpu = hasGpuDevice();
    // Without a GPU the unset renderer passed here has no effect, since the decision falls before
    // it is read.
    if (!shouldUseSoftware(quick, rhi, gpu, gpu ? probeGlRenderer() : std::nullopt))
        return false;
    // Qt Quick takes the graphics API into account only if it is set before the first window's
    // scene graph is initialised.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return true;
}
