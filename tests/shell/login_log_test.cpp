// The login log row that the company database does not store: the operator
// is told what the server did with it, and the dialog stays open.
#include "login_fixture.h"

namespace {

TEST_F(LoginTest, ALogRowATriggerDivertsIsReportedAsSuch)
{
    testdb::Exec("vux1", "create or replace function nimic() returns trigger language plpgsql as $$begin return null; end$$;"
                         "create trigger nimic before insert on super_login_log_apl for each row execute function nimic()");
    OpenDialog();
    EXPECT_EQ(Attempt("Firma Unu", "admin", "admin123"),
              QStringLiteral("dsSuperLoginLogApl: Insert failed: the server applied the insert to 0 rows; a trigger or rule on table "
                             "public.super_login_log_apl may have diverted it"));
    EXPECT_EQ(mLogin->ModalResult(), mrNone);
    EXPECT_EQ(Count("vux1", "super_login_log_apl"), 0);
    testdb::Exec("vux1", "drop function nimic() cascade");
}

}  // namespace
