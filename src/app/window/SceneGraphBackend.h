#pragma once

#include <QString>

#include <optional>

// Qt Quick's OpenGL scene graph on a software rasteriser (Mesa's llvmpipe and
// the like) takes far more memory than Qt Quick's own software scene graph,
// for nothing on screen that needs it. The choice is made before the first
// window; QT_QUICK_BACKEND or QSG_RHI_BACKEND set by the user still decide.
class SceneGraphBackend
{
public:
    // True for the renderer strings of OpenGL implementations that draw on
    // the CPU.
    static bool isSoftwareRasteriser(const QString &glRenderer);

    // A GPU that OpenGL can draw on: a DRM render node, or the NVIDIA
    // driver's control device, under `devFolder`. Without one, OpenGL can
    // only be a software rasteriser.
    static bool hasGpuDevice(const QString &devFolder = QStringLiteral("/dev"));

    // Whether to ask for the software scene graph. Never when the user set
    // either variable; otherwise when there is no GPU, or when the OpenGL
    // renderer (unset: none could be made current) is a software rasteriser.
    static bool shouldUseSoftware(const QString &quickBackendVariable, const QString &rhiBackendVariable,
                                  bool gpuDevice, const std::optional<QString> &glRenderer);

    // The renderer string of an OpenGL context made current on an offscreen
    // surface, or unset. Needs the application object. On a software
    // rasteriser this loads it (for llvmpipe, LLVM: tens of MB that stay),
    // which is why it is asked only where there is a GPU.
    static std::optional<QString> probeGlRenderer();

    // Applies the choice for this process; true when the software scene
    // graph was chosen. Call after the application object, before any
    // Qt Quick window.
    static bool chooseAtStartUp();
};
