// The program's deployment settings and the names it gives itself. The
// settings file is the one named by the environment variable
// VODODODIZO_SETTINGS, else vOdoDodizo.ini beside the executable; its syntax
// is that of TIniFile (platform/rtl/settings.h).
#pragma once

#include "platform/rtl/settings.h"

#include <QString>

struct TConnectionSettings {
    QString Server;
    int Port = 5432;
    QString Database;
};

class TSettings {
public:
    static TSettings& Instance();
    // Reads the file again (tests point the environment at another file).
    // Raises EIniFileError for a file that breaks the rules; the values read
    // before stay then.
    void Reload();
    QString FilePath() const { return ini_.FileName(); }

    QString Value(const QString& section, const QString& key, const QString& def = QString()) const;

    // [conVuxMob], [conVuxGen], [conVux]: Server, Port (default 5432), Database.
    TConnectionSettings Connection(const QString& section, const QString& defaultDatabase) const;
    QString AccountUserName() const;       // [Account] UserName, default "vux"
    QString AccountPassword() const;       // [Account] Password, none by default
    QString LoginServicePassword() const;  // [Login] ServicePassword
    QString SoundsHost() const;            // [Sounds] Host
    QString SoundsCAFile() const;          // [Sounds] CAFile
    // [Database] CAFile: the certificates the database servers' certificates
    // must chain to; none: the system's trusted certificates.
    QString DatabaseCAFile() const;

private:
    TSettings();
    TIniFile ini_;
};

// How the program names itself to the database server (application_name) and
// to the sound-file server (User-Agent).
QString ProgramApplicationName();
QString ProgramHttpUserAgent();
