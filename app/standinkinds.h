// Plain stand-ins for the control kinds the main window asks the factory for that no control
// of the toolkit serves yet: a captioned row for the title kinds and the tab buttons, the tabbed
// pages, the list, the wrapping text and an empty page for the settings page. A kind that is
// registered already keeps its own maker.
#pragma once

void RegisterStandInControlKinds();
