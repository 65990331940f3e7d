#include "shell/u_mLogin.h"

#include "platform/net/httpclient.h"
#include "platform/rtl/sysutils.h"
#include "shell/settings.h"
#include "shell/u_dmCon.h"

TmLogin* mLogin = nullptr;

namespace {

const char* const kSoundFiles[] = {"beepERR.mp3", "beepOK.mp3", "beepGata.mp3"};

QString MemoryFilePath()
{
    return TPath::Combine(TPath::GetHomePath(), QStringLiteral("vuxmob.json"));
}

}  // namespace

TmLogin::TmLogin(TComponent* owner) : TForm(owner)
{
    SetName(QStringLiteral("mLogin"));
    LoadDeclaration();
}

// Each showing: fetch the sound files that are missing, in their fixed order,
// then fill the boxes from the login memory file.
void TmLogin::FormShow(TObject*)
{
    const QString home = TPath::GetHomePath();
    for (const char* file : kSoundFiles) {
        const QString name = QString::fromLatin1(file);
        const QString path = TPath::Combine(home, name);
        if (FileExists(path))
            continue;
        const QString host = TSettings::Instance().SoundsHost();
        if (host.isEmpty())
            throw Exception(QStringLiteral("The sound file %1 is missing and cannot be fetched: "
                                           "the setting [Sounds] Host is not set in the settings file %2")
                                .arg(name, TSettings::Instance().FilePath()));
        // The client writes a temporary file and moves it into place only
        // after a complete 2xx answer, so a failed download leaves nothing.
        NetHTTPClient1->GetToFile(QStringLiteral("https://") + host + QStringLiteral("/vuxSounds/") + name, path);
    }

    const QString memory = MemoryFilePath();
    if (FileExists(memory))
        dsLogin->LoadFromFile(memory, sfJSON);
    dsLogin->Open();
}

// The login: directory lookup, business connection, user, application, role,
// user fields, the login log; OK closes the dialog. Every failure leaves by an
// exception and keeps what the steps before it have set.
void TmLogin::Button1Click(TObject*)
{
    TdmCon* const dm = dmCon;
    const QString title = Application->Title();

    // 1. Remember the company and user name (the links hand over what was typed).
    dsLogin->SaveToFile(MemoryFilePath(), sfJSON);

    // 2. The desktop platforms require SSL on every connection, with the
    // server's certificate and host name verified.
    const TOSPlatform platform = TOSVersion::Platform();
    if (platform == TOSPlatform::pfWindows || platform == TOSPlatform::pfLinux) {
        dm->conVuxMob->SSLOptions.Mode = smVerifyFull;
        dm->conVuxGen->SSLOptions.Mode = smVerifyFull;
        dm->conVux->SSLOptions.Mode = smVerifyFull;
    }

    // 3.
    dm->glNumeFirma = Edit1->Text();

    // 4. The company in the directory.
    dsVuxMobil->ParamByName(QStringLiteral("pNumeFirma")).SetValue(Edit1->Text());
    dsVuxMobil->Open();

    auto closingBlock = [this, dm] {
        if (dm->dsAplicatieMob->Active())
            dm->dsAplicatieMob->Close();
        if (dm->dsEmitent->Active())
            dm->dsEmitent->Close();
        dsVuxMobil->Close();
        dm->dsEu->Close();
    };

    try {
        if (dsVuxMobil->RecordCount() == 0)
            throw Exception(QStringLiteral("Companie inexistenta"));

        // 5. The business connection goes to the company's database.
        dm->conVux->SetServer(dsVuxMobilip->AsWideString());
        dm->conVux->SetPort(dsVuxMobilport->AsInteger());
        dm->conVux->SetDatabase(dsVuxMobildb_name->AsWideString());

        // 6. The user and password.
        dm->dsEmitent->Close();
        dm->dsEmitent->ParamByName(QStringLiteral("pEmitent")).SetValue(Edit2->Text());
        dm->dsEmitent->ParamByName(QStringLiteral("pP")).SetValue(Edit3->Text());
        dm->dsEmitent->Open();
        if (dm->dsEmitent->RecordCount() == 0)
            throw Exception(QStringLiteral("User, Password eronate"));
        dm->glEuPL = dm->dsEmitenteu_punct_lucru->AsWideString();
        dm->glEuPOS = dm->dsEmitentcod_casier_pos->AsWideString();
        dm->glEuDaNuModifDataListare = dm->dsEmitentda_nu_modif_data_listare->AsBoolean();
        dm->glEuMagSursaDefault = dm->dsEmitentmagazie_sursa_default->AsWideString();
        dm->glDaNuEmisCalculator = dm->dsEmitentda_nu_fact_pe_calc->AsBoolean();

        // 7. This application is enabled for the company.
        dm->dsAplicatieMob->Close();
        dm->dsAplicatieMob->ParamByName(QStringLiteral("pAplicatieMob")).SetValue(title);
        dm->dsAplicatieMob->Open();
        if (dm->dsAplicatieMob->RecordCount() == 0)
            throw Exception(QStringLiteral("Aplicatia ") + title + QStringLiteral(" nu este disponibila"));

        // 8. The user's role in it; none gives an empty role.
        dm->dsAplicatieMobEmitent->Close();
        dm->dsAplicatieMobEmitent->ParamByName(QStringLiteral("pAplicatieMob")).SetValue(title);
        dm->dsAplicatieMobEmitent->ParamByName(QStringLiteral("pEmitent")).SetValue(Edit2->Text());
        dm->dsAplicatieMobEmitent->Open();
        dm->glUserRol = dm->dsAplicatieMobEmitentrol->AsWideString();
        dm->dsAplicatieMobEmitent->Close();

        // 9. This program refuses a user without a role.
        if (LowerCase(title) == LowerCase(QStringLiteral("vOdoDodizo")) && dm->glUserRol.isEmpty())
            throw Exception(QStringLiteral("Aplicatia ") + title + QStringLiteral(", emitent ") + Edit2->Text() +
                            QStringLiteral(", nu are rol definit."));

        // 10.
        dm->glDozor_company = dsVuxMobilnume_firma->AsWideString();
        dm->glDozor_userName = Edit2->Text();
        dm->glUser = Edit2->Text();
        dm->glUserPass = Edit3->Text();

        // 11. The company's report server.
        if (dm->dsEu->Active())
            dm->dsEu->Refresh();
        else
            dm->dsEu->Open();
        dm->glJasIP = dm->dsEujas_ip->AsWideString();
        dm->glJasProtocol = ContainsStr(dm->glJasIP, QStringLiteral("8080")) ? QStringLiteral("http") : QStringLiteral("https");

        // 12. The login log. A row that an earlier attempt could not post is
        // dropped first, so a retry never writes two rows.
        TPgQuery* log = dm->dsSuperLoginLogApl;
        log->Open();
        if (log->Editing())
            log->Cancel();
        log->Append();
        dm->dsSuperLoginLogAplutiliz->SetAsWideString(dm->glUser);
        dm->dsSuperLoginLogAplaplic->SetAsWideString(title);
        dm->dsSuperLoginLogAplactiune->SetAsWideString(QStringLiteral("in"));
        log->Post();
        log->Close();

        // 13.
        Edit3->SetText(QString());
        Button1->SetModalResult(mrOk);
    } catch (...) {
        closingBlock();
        throw;
    }
    closingBlock();
}
