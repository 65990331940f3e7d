#include "sms/u_wSmsTipMesaj.h"

TwSmsTipMesaj* wSmsTipMesaj = nullptr;

TwSmsTipMesaj::TwSmsTipMesaj(TComponent* owner) : TForm(owner)
{
    SetName(QStringLiteral("wSmsTipMesaj"));
    LoadDeclaration();
}
