import QtQuick
import QtQuick.Layouts
import Korimba

// A shell's branches: one stack each, built on the branch's first visit and
// kept (with its pages and their state) while the shell is shown.
StackLayout {
    id: layout

    property NavigationShell shell

    currentIndex: shell ? shell.currentIndex : 0

    Repeater {
        model: layout.shell ? layout.shell.branchCount : 0
        delegate: Loader {
            id: branch
            required property int index
            objectName: "branch" + index
            active: layout.shell.visitedBranches[index] === true
            sourceComponent: Component {
                PageStackView {
                    stack: layout.shell.branchStack(branch.index)
                }
            }
        }
    }
}
