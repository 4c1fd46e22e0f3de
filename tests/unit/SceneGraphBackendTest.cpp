/*
 * Checks two decisions about the scene graph backend: whether to render in software, given the
 * user's settings, the presence of a GPU and the renderer name, and whether a device directory
 * shows a GPU. The first runs as a table of named cases; the second uses temporary directories
 * with empty device files, so neither depends on the machine's own hardware.
 */
#include "app/window/SceneGraphBackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

struct BackendCase
{
    const char *name;
    const char *quickBackend;
    const char *rhiBackend;
    bool gpu;
    // Holds nullopt when no renderer name is known. That alone does not decide for software: with
    // a GPU the expected answer is false, without one it is true.
    std::optional<const char *> renderer;
    bool software;
};

class SceneGraphBackendChoice : public ::testing::TestWithParam<BackendCase>
{
};

TEST_P(SceneGraphBackendChoice, SoftwareOnlyForASoftwareRasteriserTheUserDidNotOverrule)
{
    const BackendCase &c = GetParam();
    const std::optional<QString> renderer =
        c.renderer ? std::optional<QString>(QString::fromLatin1(*c.renderer)) : std::nullopt;
    EXPECT_EQ(SceneGraphBackend::shouldUseSoftware(QString::fromLatin1(c.quickBackend),
                                                   QString::fromLatin1(c.rhiBackend), c.gpu, renderer),
              c.software);
}

// A non-blank user setting wins in these cases, even "opengl" without a GPU, while " " counts as
// unset. The last argument names each test after its case; GoogleTest needs those names unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneGraphBackendChoice,
    ::testing::Values(
        BackendCase{"llvmpipe", "", "", true, "llvmpipe (LLVM 15.0.6, 256 bits)", true},
        BackendCase{"softpipe", "", "", true, "softpipe", true},
        BackendCase{"oldMesaSoftware", "", "", true, "Software Rasterizer", true},
        BackendCase{"swrast", "", "", true, "Mesa DRI swrast", true},
        BackendCase{"windowsGeneric", "", "", true, "GDI Generic", true},
        BackendCase{"hardware", "", "", true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        BackendCase{"nvidia", "", "", true, "NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        BackendCase{"gpuButNoContext", "", "", true, std::nullopt, false},
        BackendCase{"noGpu", "", "", false, std::nullopt, true},
        BackendCase{"userChoseQuickBackend", "rhi", "", true, "llvmpipe (LLVM 15.0.6, 256 bits)", false},
        BackendCase{"userChoseRhiBackend", "", "opengl", false, std::nullopt, false},
        BackendCase{"blankVariablesAreUnset", " ", "", true, "llvmpipe (LLVM 15.0.6, 256 bits)", true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SceneGraphBackend, AGpuIsARenderNodeOrTheNvidiaControlDevice)
{
    const auto withFiles = [](const QStringList &files) {
        auto dir = std::make_unique<QTemporaryDir>();
        for (const QString &file : files) {
            QDir(dir->path()).mkpath(QFileInfo(dir->filePath(file)).path());
            QFile(dir->filePath(file)).open(QIODevice::WriteOnly);
        }
        return dir;
    };
    // The temporary directory lives until the end of the whole expression, so it still exists
    // during the call. Keeping only its path in a variable would delete the directory first.
    EXPECT_TRUE(SceneGraphBackend::hasGpuDevice(withFiles({QStringLiteral("dri/card1"), QStringLiteral("dri/renderD128")})->path()));
    EXPECT_TRUE(SceneGraphBackend::hasGpuDevice(withFiles({QStringLiteral("nvidiactl")})->path()));
    // A boot framebuffer (simpledrm) has a card but no render node.
    EXPECT_FALSE(SceneGraphBackend::hasGpuDevice(withFiles({QStringLiteral("dri/card0")})->path()));
    EXPECT_FALSE(SceneGraphBackend::hasGpuDevice(withFiles({})->path()));
}

} // namespace
