import QtQuick.Controls

Button {
    flat: true
}
