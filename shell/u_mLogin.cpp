#include "shell/u_mLogin.h"

#include "platform/net/httpclient.h"
#include "platform/rtl/filewrite.h"
#include "platform/rtl/sysutils.h"
#include "shell/settings.h"
#include "shell/u_dmCon.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

TmLogin* mLogin = nullptr;

namespace {

const char* const kSoundFiles[] = {"beepERR.mp3", "beepOK.mp3", "beepGata.mp3"};

// One row of two 200-character names fits many times over: a larger file is
// no memory file, and it is not read.
constexpr qint64 kMemoryFileMaxSize = 1024 * 1024;

QString MemoryFilePath()
{
    return TPath::Combine(TPath::GetHomePath(), QStringLiteral("vuxmob.json"));
}

// Moves a memory file that cannot be read out of the way, beside it under a
// name of its own, so nothing of it is lost. Returns what the operator is
// told.
QString SetMemoryFileAside(const QString& path, const QString& why)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo(aside).exists() || QFileInfo(aside).isSymLink(); ++n)
        aside = path + QStringLiteral(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);
    // rename() moves the name itself, a link included.
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0)
        return QStringLiteral("The login memory file cannot be read (%1), nor set aside (%2). "
                              "The company and user name start empty.")
            .arg(why, QString::fromLocal8Bit(strerror(errno)));
    return QStringLiteral("The login memory file cannot be read (%1). It was set aside as %2. "
                          "The company and user name start empty.")
        .arg(why, aside);
}

}  // namespace

TmLogin::TmLogin(TComponent* owner) : TForm(owner)
{
    SetName(QStringLiteral("mLogin"));
    LoadDeclaration();
}

// Each showing: fetch the sound files that are missing, in their fixed order,
// then fill the boxes from the login memory file. Whatever fails here, the
// dialog opens, so the operator can always log in.
void TmLogin::FormShow(TObject*)
{
    // The client's time limit is the budget of this showing's downloads
    // together, not of each one.
    const int budgetMs = NetHTTPClient1->TotalTimeout;
    const QDeadlineTimer budget = budgetMs > 0 ? QDeadlineTimer(budgetMs) : QDeadlineTimer(QDeadlineTimer::Forever);
    try {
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
            // The file stays whatever the download brings: the whole body
            // (an error page too), part of it, or nothing. Present, it is not
            // fetched again, so a failing file server costs one showing.
            QFile sound;
            CreateFileForWriting(path, sound);
            NetHTTPClient1->Get(QStringLiteral("https://") + host + QStringLiteral("/vuxSounds/") + name, sound, budget);
        }
    } catch (const Exception& e) {
        // The rest of this showing is left out, the memory file included;
        // the operator reads why, and the dialog opens.
        Application->ShowException(e.Message());
        return;
    }

    const QString memory = MemoryFilePath();
    QString notice;
    if (FileExists(memory)) {
        try {
            dsLogin->LoadFromFile(memory, sfJSON, kMemoryFileMaxSize);
        } catch (const EDatabaseError& e) {
            // A damaged file would refuse every later showing as well.
            notice = SetMemoryFileAside(memory, e.Message());
            dsLogin->Close();  // empty boxes, not those of an earlier showing
        }
    }
    dsLogin->Open();
    if (!notice.isEmpty())
        Application->ShowException(notice);
}

// The login: directory lookup, business connection, user, application, role,
// user fields, the login log; OK closes the dialog. Every failure leaves by an
// exception and keeps what the steps before it have set.
void TmLogin::Button1Click(TObject*)
{
    TdmCon* const dm = dmCon;
    const QString title = Application->Title();

    // 1. Remember the company and user name (the links hand over what was
    // typed). A showing that ended before the memory was read leaves the
    // file as it is: the closed table holds nothing of the operator's. The
    // names only spare typing next time: a file that cannot be written (a
    // full disk, a folder in its place) is told and the login goes on.
    if (dsLogin->Active()) {
        try {
            dsLogin->SaveToFile(MemoryFilePath(), sfJSON);
        } catch (const EDatabaseError& e) {
            Application->ShowException(
                QStringLiteral("The company and user name cannot be remembered for the next login (%1). "
                               "The login goes on.")
                    .arg(e.Message()));
        }
    }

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
