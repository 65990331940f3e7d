// A NUL character pasted into a box of the login dialog: the database could
// only see the text before it, so the attempt is refused, whichever box holds
// it, and nothing of the user is taken over.
#include "login_fixture.h"

namespace {

TEST_F(LoginTest, AValueWithANulCharacterIsRefusedInEveryBox)
{
    const QString nul = QString(QChar(0)) + QStringLiteral("junk");
    struct Case {
        const char* name;
        QString company, user, password;
    } cases[] = {
        {"company", QStringLiteral("Firma Unu") + nul, "admin", "admin123"},
        {"user", "Firma Unu", QStringLiteral("admin") + nul, "admin123"},
        {"password", "Firma Unu", "admin", QStringLiteral("admin123") + nul},
    };
    OpenDialog();
    const QString serviceUser = dmCon->glUser;
    const int logRows = Count("vux1", "super_login_log_apl");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString message = Attempt(c.company, c.user, c.password);
        EXPECT_TRUE(message.contains("NUL character")) << message.toStdString();
        EXPECT_EQ(mLogin->ModalResult(), mrNone);
        EXPECT_EQ(dmCon->glUser, serviceUser) << "the user fields keep no cut name";
        EXPECT_EQ(dmCon->glUserRol, QString());
        EXPECT_EQ(Count("vux1", "super_login_log_apl"), logRows);
        EXPECT_EQ(mLogin->Edit3->Text(), c.password) << "the typed password stays for another attempt";
    }
    // The same boxes without the NUL log in.
    EXPECT_EQ(Attempt("Firma Unu", "admin", "admin123"), QString());
    EXPECT_EQ(dmCon->glUser, "admin");
}

}  // namespace
