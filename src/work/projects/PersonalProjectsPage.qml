import QtQuick
import Tarnwick.Work.Projects

// "My projects": the projects page over the signed-in user's personal projects.
ProjectsPage {
    personal: true
    objectName: "personalProjectsPage"
}
