#pragma once

#include "app/messages/SnackBarMessageHelper.h"
#include "support/ConfigurationAnswers.h"
#include "support/ServerBackedApp.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace testsupport {

// Profile p1 (roles Nurse, charge, Physician; two levels; the root sets
// something) over the tree root > 10, 14, against the fake back end. The
// snackbar texts shown are kept.
class ProfileP1Session : public ::testing::Test
{
protected:
    static inline const QByteArray profilePath = "/config/profiles/p1";

    void SetUp() override
    {
        ASSERT_TRUE(app.start());
        app.backend.on("GET", profilePath, FakeAnswer::json(profileSettingsAnswer("p1", {"Nurse", "charge", "Physician"})));
        app.backend.on("GET", "/categories", FakeAnswer::json(categoryTreeAnswer({"10", "14"})));
        app.backend.on("GET", "/config/profiles", FakeAnswer::json(profilesAnswer({"p1"})));
        snackbarSubscription = SnackBarMessageHelper::instance().onSnackbar().listen(
            [this](const SnackbarMessage &m) { snackbars.append(m.message); });
    }
    void TearDown() override { snackbarSubscription.cancel(); }

    int sent(const QByteArray &method, const QByteArray &path) const { return app.backend.count(method, path); }

    ServerBackedApp app;
    StreamSubscription snackbarSubscription;
    QStringList snackbars;
};

} // namespace testsupport
