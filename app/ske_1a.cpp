#include "ske_1a.h"

// lib
#include "activation.h"
#include "handlers.h"
#include "ske_2a.h"
#include "uistyle.h"

// Qt
#include <QStringDecoder>

using platform::Handler;

TForm1::TForm1(TForm2 &editor, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_editor(editor)
{
    setupUi(this);
    platform::ApplyLayoutStyles(this);
    move(172, 95);

    const QPushButton *buttons[savegame::SlotCount] = {Button1, Button2, Button3, Button4,  Button5, Button6,
                                                       Button7, Button8, Button9, Button10, Button11};
    for (int slot = 0; slot < savegame::SlotCount; ++slot)
        connect(buttons[slot], &QPushButton::clicked, this, Handler([this, slot] { chooseSlot(slot); }));

    platform::WindowActivation::instance().addWindow(this, [this] { FormActivate(); });
}

void TForm1::FormActivate()
{
    QPushButton *buttons[savegame::SlotCount] = {Button1, Button2, Button3, Button4,  Button5, Button6,
                                                 Button7, Button8, Button9, Button10, Button11};
    // Only ever enables: a slot that goes away keeps its button.
    for (int slot = 0; slot < savegame::SlotCount; ++slot) {
        if (savegame::ProbeSlot(slot))
            buttons[slot]->setEnabled(true);
    }
}

void TForm1::chooseSlot(savegame::SaveSlot slot)
{
    m_editor.SaveFileName = QString::fromStdString(savegame::SlotFileName(slot));
    // The editor's activation runs in here and reports its own errors; the
    // catalog name is read whatever it did.
    platform::WindowActivation::instance().showWindow(&m_editor);
    const std::string name = savegame::ReadCatalogName(slot);
    QStringDecoder decode("windows-1251");
    m_editor.SetCatalogName(decode(QByteArrayView(name.data(), static_cast<qsizetype>(name.size()))));
}
