/*
 * Holds the fixed description of the graph as constant tables and answers lookups on them. Each
 * node has an array of port rows, the node table gathers those arrays, and a node or port is known
 * by its position. Some functions turn positions into rows, one turns a textual identifier into
 * positions, and the last two use positions to reach the live port context and its buffer inside a
 * composition state. Row order is therefore part of the contract: moving a row changes what an
 * index means.
 */
#include "ZelCompositionGraph.h"

#include <cstring>
#include <iterator>
#include <string_view>

namespace {

// The columns are the short name, the full identifier that ZelCompositionGraph_findPort matches,
// direction, kind, type index and a value as JSON text. The raw strings keep JSON's own quotes, so
// the label is six characters long, not four. A row's position is its port index, here 6 for
// updatedLayer and 7 for pressed, and the ZelPort_ constants must agree with it.
constexpr ZelPortRow portsSaveButton2[] = {
    {"refresh", "SaveButton2:refresh", ZelPortDirection_Input, ZelPortKind_Event, ZelTypeIndex_Event, R"()"},
    {"window", "SaveButton2:window", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelRenderedLayers, R"()"},
    {"label", "SaveButton2:label", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelText, R"("Open")"},
    {"anchor", "SaveButton2:anchor", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelAnchor,
     R"({"horizontalAlignment":"center","verticalAlignment":"center"})"},
    {"position", "SaveButton2:position", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelPoint2d,
     R"({"x":-0.20000000298023224,"y":-0.20000000298023224})"},
    {"theme", "SaveButton2:theme", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelUiTheme, R"()"},
    {"updatedLayer", "SaveButton2:updatedLayer", ZelPortDirection_Output, ZelPortKind_Trigger, ZelTypeIndex_ZelLayer,
     R"()"},
    {"pressed", "SaveButton2:pressed", ZelPortDirection_Output, ZelPortKind_Trigger, ZelTypeIndex_Event, R"()"},
};
// The layers input has the list type that MakeList puts out, and updatedWindow, at index 4, has
// the type that the button, text field and dialog nodes take as their window. The multisampling
// value is quoted, so in JSON it is a string and not a number.
constexpr ZelPortRow portsRenderLayersToWindow[] = {
    {"refresh", "RenderLayersToWindow:refresh", ZelPortDirection_Input, ZelPortKind_Event, ZelTypeIndex_Event, R"()"},
    {"layers", "RenderLayersToWindow:layers", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelList_ZelLayer,
     R"()"},
    {"multisampling", "RenderLayersToWindow:multisampling", ZelPortDirection_Input, ZelPortKind_Data,
     ZelTypeIndex_ZelMultisample, R"("4")"},
    {"setWindowDescription", "RenderLayersToWindow:setWindowDescription", ZelPortDirection_Input, ZelPortKind_Data,
     ZelTypeIndex_ZelWindowDescription, R"()"},
    {"updatedWindow", "RenderLayersToWindow:updatedWindow", ZelPortDirection_Output, ZelPortKind_Trigger,
     ZelTypeIndex_ZelRenderedLayers, R"()"},
};
constexpr ZelPortRow portsMakeActionButton[] = {
    {"refresh", "MakeActionButton:refresh", ZelPortDirection_Input, ZelPortKind_Event, ZelTypeIndex_Event, R"()"},
    {"window", "MakeActionButton:window", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelRenderedLayers,
     R"()"},
    {"label", "MakeActionButton:label", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelText, R"("Save")"},
    {"anchor", "MakeActionButton:anchor", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelAnchor,
     R"({"horizontalAlignment":"center","verticalAlignment":"center"})"},
    {"position", "MakeActionButton:position", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelPoint2d,
     R"({"x":0.20000000298023224,"y":-0.20000000298023224})"},
    {"theme", "MakeActionButton:theme", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelUiTheme, R"()"},
    {"updatedLayer", "MakeActionButton:updatedLayer", ZelPortDirection_Output, ZelPortKind_Trigger,
     ZelTypeIndex_ZelLayer, R"()"},
    {"pressed", "MakeActionButton:pressed", ZelPortDirection_Output, ZelPortKind_Trigger, ZelTypeIndex_Event, R"()"},
};
// selectedURLs is a list even with selectMultiple false, so the Open road goes through
// GetFirstItemInList to reach the single text that FetchData takes. canceled is of kind Event and
// not Trigger, so it has no row in the trigger table. The \/ in defaultURL is JSON's optional
// escape for a slash: the value reads ~/Desktop.
constexpr ZelPortRow portsDisplayOpenWindow[] = {
    {"refresh", "DisplayOpenWindow:refresh", ZelPortDirection_Input, ZelPortKind_Event, ZelTypeIndex_Event, R"()"},
    {"show", "DisplayOpenWindow:show", ZelPortDirection_Input, ZelPortKind_Event, ZelTypeIndex_Event, R"()"},
    {"title", "DisplayOpenWindow:title", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelText, R"("Open")"},
    {"buttonLabel", "DisplayOpenWindow:buttonLabel", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelText,
     R"("Open")"},
    {"fileType", "DisplayOpenWindow:fileType", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelFileType,
     R"("xml")"},
    {"defaultURL", "DisplayOpenWindow:defaultURL", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelText,
     R"("~\/Desktop")"},
    {"selectMultiple", "DisplayOpenWindow:selectMultiple", ZelPortDirection_Input, ZelPortKind_Data,
     ZelTypeIndex_ZelBoolean, R"(false)"},
    {"parentWindow", "DisplayOpenWindow:parentWindow", ZelPortDirection_Input, ZelPortKind_Data,
     ZelTypeIndex_ZelRenderedLayers, R"()"},
    {"selectedURLs", "DisplayOpenWindow:selectedURLs", ZelPortDirection_Output, ZelPortKind_Data,
     ZelTypeIndex_ZelList_ZelText, R"()"},
    {"canceled", "DisplayOpenWindow:canceled", ZelPortDirection_Output, ZelPortKind_Event, ZelTypeIndex_Event, R"()"},
};
// Bridges two types: a list of texts comes in and a single ZelText goes out, which fits
// FetchData's url.
constexpr ZelPortRow portsGetFirstItemInList[] = {
    {"refresh", "GetFirstItemInList:refresh", ZelPortDirection_Input, ZelPortKind_Event, ZelTypeIndex_Event, R"()"},
    {"list", "GetFirstItemInList:list", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelList_ZelText, R"()"},
    {"firstItem", "GetFirstItemInList:firstItem", ZelPortDirection_Output, ZelPortKind_Data, ZelTypeIndex_ZelText,
     R"()"},
};
// Puts out ZelData and not text, so ConvertDataToText2 has to stand between this node and
// SplitText3.
constexpr ZelPortRow portsFetchData[] = {
    {"refresh", "FetchData:refresh", ZelPortDirection_Input, ZelPortKind_Event, ZelTypeIndex_Event, R"()"},
    {"url", "FetchData:url", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelText, R"("")"},
    {"data", "FetchData:data", ZelPortDirection_Output, ZelPortKind_Data, ZelTypeIndex_ZelData, R"()"},
};
constexpr ZelPortRow portsConvertDataToText2[] = {
    {"refresh", "ConvertDataToText2:refresh", ZelPortDirection_Input, ZelPortKind_Event, ZelTypeIndex_Event, R"()"},
    {"data", "ConvertDataToText2:data", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelData, R"()"},
    {"text", "ConvertDataToText2:text", ZelPortDirection_Output, ZelPortKind_Data, ZelTypeIndex_ZelText, R"()"},
};
// The raw string keeps \n as a backslash and an n, which JSON reads as one line feed. separator
// and includeEmptyParts hold the same values as in AppendTexts2. Change the two nodes together, or
// text joined for saving may no longer split at the same places when it is opened.
constexpr ZelPortRow portsSplitText3[] = {
    {"refresh", "SplitText3:refresh", ZelPortDirection_Input, ZelPortKind_Event, ZelTypeIndex_Event, R"()"},
    {"text", "SplitText3:text", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelText, R"()"},
    {"separator", "SplitText3:separator", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelText, R"("\n")"},
    {"includeEmptyParts", "SplitText3:includeEmptyParts", ZelPortDirection_Input, ZelPortKind_Data,
     ZelTypeIndex_ZelBoolean, R"(true)"},
    {"splitTexts", "SplitText3:splitTexts", ZelPortDirection_Output, ZelPortKind_Data, ZelTypeIndex_ZelList_ZelText,
     R"()"},
};
// The three GetItemFromList nodes differ only in which: 1 here, then 2 and 3. The Open road pairs
// them with MakeTextField, MakeTextField2 and MakeTextField4 in that order.
constexpr ZelPortRow portsGetItemFromList[] = {
    {"refresh", "GetItemFromList:refresh", ZelPortDirection_Input, ZelPortKind_Event, ZelTypeIndex_Event, R"()"},
    {"list", "GetItemFromList:list", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelList_ZelText, R"()"},
    {"which", "GetItemFromList:which", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelInteger, R"(1)"},
    {"item", "GetItemFromList:item", ZelPortDirection_Output, ZelPortKind_Data, ZelTypeIndex_ZelText, R"()"},
};
// Has two triggers with different value types, ZelLayer at index 8 and ZelText at index 9, and
// each starts its own kind of event. The anchor is one string here but an object on the buttons,
// under the same type index, so whatever reads that type meets both forms.
constexpr ZelPortRow portsMakeTextField[] = {
    {"refresh", "MakeTextField:refresh", ZelPortDirection_Input, ZelPortKind_Event, ZelTypeIndex_Event, R"()"},
    {"renderedLayers", "MakeTextField:renderedLayers", ZelPortDirection_Input, ZelPortKind_Data,
     ZelTypeIndex_ZelRenderedLayers, R"()"},
    {"setValue", "MakeTextField:setValue", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelText, R"()"},
    {"placeholderText", "MakeTextField:placeholderText", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelText,
     R"("Click to enter text")"},
    {"anchor", "MakeTextField:anchor", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelAnchor,
     R"("center-center")"},
    {"position", "MakeTextField:position", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelPoint2d,
     R"({"x":0,"y":0.20000000298023224})"},
    {"width", "MakeTextField:width", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelReal,
     R"(0.94999999999999996)"},
    {"theme", "MakeTextField:theme", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelUiTheme, R"()"},
    {"updatedLayer", "MakeTextField:updatedLayer", ZelPortDirection_Output, ZelPortKind_Trigger, ZelTypeIndex_ZelLayer,
     R"()"},
    {"updatedValue", "MakeTextField:updatedValue", ZelPortDirection_Output, ZelPortKind_Trigger, ZelTypeIndex_ZelText,
     R"()"},
};
constexpr ZelPortRow portsGetItemFromList2[] = {
    {"refresh", "GetItemFromList2:refresh", ZelPortDirection_Input, ZelPortKind_Event, ZelTypeIndex_Event, R"()"},
    {"list", "GetItemFromList2:list", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelList_ZelText, R"()"},
    {"which", "GetItemFromList2:which", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelInteger, R"(2)"},
    {"item", "GetItemFromList2:item", ZelPortDirection_Output, ZelPortKind_Data, ZelTypeIndex_ZelText, R"()"},
};
// Matches MakeTextField row for row except for y, which is 0.1 in single precision. The three
// fields use y 0.2, 0.1 and 0 with the same x and width, so they form an evenly spaced column.
constexpr ZelPortRow portsMakeTextField2[] = {
    {"refresh", "MakeTextField2:refresh", ZelPortDirection_Input, ZelPortKind_Event, ZelTypeIndex_Event, R"()"},
    {"renderedLayers", "MakeTextField2:renderedLayers", ZelPortDirection_Input, ZelPortKind_Data,
     ZelTypeIndex_ZelRenderedLayers, R"()"},
    {"setValue", "MakeTextField2:setValue", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelText, R"()"},
    {"placeholderText", "MakeTextField2:placeholderText", ZelPortDirection_Input, ZelPortKind_Data,
     ZelTypeIndex_ZelText, R"("Click to enter text")"},
    {"anchor", "MakeTextField2:anchor", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelAnchor,
     R"("center-center")"},
    {"position", "MakeTextField2:position", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelPoint2d,
     R"({"x":0,"y":0.10000000149011612})"},
    {"width", "MakeTextField2:width", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelReal,
     R"(0.94999999999999996)"},
    {"theme", "MakeTextField2:theme", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelUiTheme, R"()"},
    {"updatedLayer", "MakeTextField2:updatedLayer", ZelPortDirection_Output, ZelPortKind_Trigger, ZelTypeIndex_ZelLayer,
     R"()"},
    {"updatedValue", "MakeTextField2:updatedValue", ZelPortDirection_Output, ZelPortKind_Trigger, ZelTypeIndex_ZelText,
     R"()"},
};
// Item 3 goes to MakeTextField4: the numbers in node names are part of the identifier and don't
// follow the item number.
constexpr ZelPortRow portsGetItemFromList3[] = {
    {"refresh", "GetItemFromList3:refresh", ZelPortDirection_Input, ZelPortKind_Event, ZelTypeIndex_Event, R"()"},
    {"list", "GetItemFromList3:list", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelList_ZelText, R"()"},
    {"which", "GetItemFromList3:which", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelInteger, R"(3)"},
    {"item", "GetItemFromList3:item", ZelPortDirection_Output, ZelPortKind_Data, ZelTypeIndex_ZelText, R"()"},
};
constexpr ZelPortRow portsMakeTextField4[] = {
    {"refresh", "MakeTextField4:refresh", ZelPortDirection_Input, ZelPortKind_Event, ZelTypeIndex_Event, R"()"},
    {"renderedLayers", "MakeTextField4:renderedLayers", ZelPortDirection_Input, ZelPortKind_Data,
     ZelTypeIndex_ZelRenderedLayers, R"()"},
    {"setValue", "MakeTextField4:setValue", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelText, R"()"},
    {"placeholderText", "MakeTextField4:placeholderText", ZelPortDirection_Input, ZelPortKind_Data,
     ZelTypeIndex_ZelText, R"("Click to enter text")"},
    {"anchor", "MakeTextField4:anchor", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelAnchor,
     R"("center-center")"},
    {"position", "MakeTextField4:position", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelPoint2d,
     R"({"x":0,"y":0})"},
    {"width", "MakeTextField4:width", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelReal,
     R"(0.94999999999999996)"},
    {"theme", "MakeTextField4:theme", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelUiTheme, R"()"},
    {"updatedLayer", "MakeTextField4:updatedLayer", ZelPortDirection_Output, ZelPortKind_Trigger, ZelTypeIndex_ZelLayer,
     R"()"},
    {"updatedValue", "MakeTextField4:updatedValue", ZelPortDirection_Output, ZelPortKind_Trigger, ZelTypeIndex_ZelText,
     R"()"},
};
// Five inputs match the five nodes with an updatedLayer trigger: two buttons and three text
// fields. Because refresh takes index 0, an input's name equals its port index, "1" at 1 and "5"
// at 5, and list follows at 6. Adding an input would move list and its index.
constexpr ZelPortRow portsMakeList[] = {
    {"refresh", "MakeList:refresh", ZelPortDirection_Input, ZelPortKind_Event, ZelTypeIndex_Event, R"()"},
    {"1", "MakeList:1", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelLayer, R"()"},
    {"2", "MakeList:2", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelLayer, R"()"},
    {"3", "MakeList:3", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelLayer, R"()"},
    {"4", "MakeList:4", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelLayer, R"()"},
    {"5", "MakeList:5", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelLayer, R"()"},
    {"list", "MakeList:list", ZelPortDirection_Output, ZelPortKind_Data, ZelTypeIndex_ZelList_ZelLayer, R"()"},
};
// Laid out like MakeList but with three text inputs, as many as there are text fields, so list is
// at index 4 here.
constexpr ZelPortRow portsMakeList2[] = {
    {"refresh", "MakeList2:refresh", ZelPortDirection_Input, ZelPortKind_Event, ZelTypeIndex_Event, R"()"},
    {"1", "MakeList2:1", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelText, R"()"},
    {"2", "MakeList2:2", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelText, R"()"},
    {"3", "MakeList2:3", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelText, R"()"},
    {"list", "MakeList2:list", ZelPortDirection_Output, ZelPortKind_Data, ZelTypeIndex_ZelList_ZelText, R"()"},
};
// spunOff has the type Event, so firing it boxes no value and stores none in the port. Being of
// kind Trigger, it begins a new event instead of carrying on the one that reached fire.
constexpr ZelPortRow portsManuallyFirableTrigger[] = {
    {"refresh", "ManuallyFirableTrigger:refresh", ZelPortDirection_Input, ZelPortKind_Event, ZelTypeIndex_Event, R"()"},
    {"fire", "ManuallyFirableTrigger:fire", ZelPortDirection_Input, ZelPortKind_Event, ZelTypeIndex_Event, R"()"},
    {"spunOff", "ManuallyFirableTrigger:spunOff", ZelPortDirection_Output, ZelPortKind_Trigger, ZelTypeIndex_Event,
     R"()"},
};
// Takes the list type that MakeList2 puts out and reduces it to the one text that HoldValue takes.
constexpr ZelPortRow portsAppendTexts2[] = {
    {"refresh", "AppendTexts2:refresh", ZelPortDirection_Input, ZelPortKind_Event, ZelTypeIndex_Event, R"()"},
    {"texts", "AppendTexts2:texts", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelList_ZelText, R"()"},
    {"separator", "AppendTexts2:separator", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelText, R"("\n")"},
    {"includeEmptyParts", "AppendTexts2:includeEmptyParts", ZelPortDirection_Input, ZelPortKind_Data,
     ZelTypeIndex_ZelBoolean, R"(true)"},
    {"compositeText", "AppendTexts2:compositeText", ZelPortDirection_Output, ZelPortKind_Data, ZelTypeIndex_ZelText,
     R"()"},
};
// selectedURL is a single ZelText, so this dialog needs no list node before SaveData3. The extra
// field rows also shift the indexes: parentWindow is 8 here but 7 in DisplayOpenWindow, so the two
// dialogs can't share port constants.
constexpr ZelPortRow portsDisplaySaveWindow[] = {
    {"refresh", "DisplaySaveWindow:refresh", ZelPortDirection_Input, ZelPortKind_Event, ZelTypeIndex_Event, R"()"},
    {"show", "DisplaySaveWindow:show", ZelPortDirection_Input, ZelPortKind_Event, ZelTypeIndex_Event, R"()"},
    {"title", "DisplaySaveWindow:title", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelText, R"("Save")"},
    {"fieldLabel", "DisplaySaveWindow:fieldLabel", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelText,
     R"("Save As:")"},
    {"defaultFileName", "DisplaySaveWindow:defaultFileName", ZelPortDirection_Input, ZelPortKind_Data,
     ZelTypeIndex_ZelText, R"("Untitled")"},
    {"buttonLabel", "DisplaySaveWindow:buttonLabel", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelText,
     R"("Save")"},
    {"fileType", "DisplaySaveWindow:fileType", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelFileType,
     R"("xml")"},
    {"defaultURL", "DisplaySaveWindow:defaultURL", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelText,
     R"("~\/Desktop")"},
    {"parentWindow", "DisplaySaveWindow:parentWindow", ZelPortDirection_Input, ZelPortKind_Data,
     ZelTypeIndex_ZelRenderedLayers, R"()"},
    {"selectedURL", "DisplaySaveWindow:selectedURL", ZelPortDirection_Output, ZelPortKind_Data, ZelTypeIndex_ZelText,
     R"()"},
    {"canceled", "DisplaySaveWindow:canceled", ZelPortDirection_Output, ZelPortKind_Event, ZelTypeIndex_Event, R"()"},
};
// Two roads meet at this node: the updatedValue chain ends here with the joined text, and the
// second chain of MakeActionButton:pressed starts here. The claim on the node keeps those events
// from using it at the same time.
constexpr ZelPortRow portsHoldValue[] = {
    {"refresh", "HoldValue:refresh", ZelPortDirection_Input, ZelPortKind_Event, ZelTypeIndex_Event, R"()"},
    {"update", "HoldValue:update", ZelPortDirection_Input, ZelPortKind_Event, ZelTypeIndex_Event, R"()"},
    {"value", "HoldValue:value", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelText, R"()"},
    {"heldValue", "HoldValue:heldValue", ZelPortDirection_Output, ZelPortKind_Data, ZelTypeIndex_ZelText, R"()"},
};
// The reverse of ConvertDataToText2: text comes in, and ZelData, the type of SaveData3's saveData,
// goes out.
constexpr ZelPortRow portsConvertTextToData2[] = {
    {"refresh", "ConvertTextToData2:refresh", ZelPortDirection_Input, ZelPortKind_Event, ZelTypeIndex_Event, R"()"},
    {"text", "ConvertTextToData2:text", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelText, R"()"},
    {"data", "ConvertTextToData2:data", ZelPortDirection_Output, ZelPortKind_Data, ZelTypeIndex_ZelData, R"()"},
};
// url and saveData are supplied by different chains of the Save road, so this node's chain names
// both as upstream.
constexpr ZelPortRow portsSaveData3[] = {
    {"refresh", "SaveData3:refresh", ZelPortDirection_Input, ZelPortKind_Event, ZelTypeIndex_Event, R"()"},
    {"url", "SaveData3:url", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelText,
     R"("~\/Desktop\/MyData.txt")"},
    {"saveData", "SaveData3:saveData", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelData, R"()"},
    {"overwriteUrl", "SaveData3:overwriteUrl", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelInteger,
     R"(false)"},
    {"done", "SaveData3:done", ZelPortDirection_Output, ZelPortKind_Event, ZelTypeIndex_Event, R"()"},
};
// Input and output share the type that RenderLayersToWindow takes in setWindowDescription.
constexpr ZelPortRow portsChangeWindowSize[] = {
    {"refresh", "ChangeWindowSize:refresh", ZelPortDirection_Input, ZelPortKind_Event, ZelTypeIndex_Event, R"()"},
    {"windowDescription", "ChangeWindowSize:windowDescription", ZelPortDirection_Input, ZelPortKind_Data,
     ZelTypeIndex_ZelWindowDescription, R"()"},
    {"width", "ChangeWindowSize:width", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelInteger, R"(640)"},
    {"height", "ChangeWindowSize:height", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelInteger, R"(480)"},
    {"unit", "ChangeWindowSize:unit", ZelPortDirection_Input, ZelPortKind_Data, ZelTypeIndex_ZelCoordinateUnit,
     R"("points")"},
    {"changedWindowDescription", "ChangeWindowSize:changedWindowDescription", ZelPortDirection_Output, ZelPortKind_Data,
     ZelTypeIndex_ZelWindowDescription, R"()"},
};

} // namespace

// Row order fixes the node indexes, from 0 for SaveButton2 to 22 for ChangeWindowSize; the
// ZelNode_ constants and the plain numbers in the claim sets rely on it. std::size takes each
// count from its array, so adding a port can't leave a stale count. Too few rows would leave
// trailing entries with a null identifier, which ZelCompositionGraph_findPort would compare as
// text.
extern "C" const ZelNodeRow ZelCompositionGraph_nodes[ZelNode_count] = {
    {"SaveButton2", "zel.ui.make.button", true, portsSaveButton2, std::size(portsSaveButton2)},
    {"RenderLayersToWindow", "zel.layer.render.window2", true, portsRenderLayersToWindow,
     std::size(portsRenderLayersToWindow)},
    {"MakeActionButton", "zel.ui.make.button", true, portsMakeActionButton, std::size(portsMakeActionButton)},
    {"DisplayOpenWindow", "zel.ui.open", true, portsDisplayOpenWindow, std::size(portsDisplayOpenWindow)},
    {"GetFirstItemInList", "zel.list.get.first.ZelText", false, portsGetFirstItemInList,
     std::size(portsGetFirstItemInList)},
    {"FetchData", "zel.data.fetch", false, portsFetchData, std::size(portsFetchData)},
    {"ConvertDataToText2", "zel.type.data.text", false, portsConvertDataToText2, std::size(portsConvertDataToText2)},
    {"SplitText3", "zel.text.split.ZelText", false, portsSplitText3, std::size(portsSplitText3)},
    {"GetItemFromList", "zel.list.get.ZelText", false, portsGetItemFromList, std::size(portsGetItemFromList)},
    {"MakeTextField", "zel.ui.make.text", true, portsMakeTextField, std::size(portsMakeTextField)},
    {"GetItemFromList2", "zel.list.get.ZelText", false, portsGetItemFromList2, std::size(portsGetItemFromList2)},
    {"MakeTextField2", "zel.ui.make.text", true, portsMakeTextField2, std::size(portsMakeTextField2)},
    {"GetItemFromList3", "zel.list.get.ZelText", false, portsGetItemFromList3, std::size(portsGetItemFromList3)},
    {"MakeTextField4", "zel.ui.make.text", true, portsMakeTextField4, std::size(portsMakeTextField4)},
    {"MakeList", "zel.list.make.5.ZelLayer", false, portsMakeList, std::size(portsMakeList)},
    {"MakeList2", "zel.list.make.3.ZelText", false, portsMakeList2, std::size(portsMakeList2)},
    {"ManuallyFirableTrigger", "zel.event.spinOffEvent2", false, portsManuallyFirableTrigger,
     std::size(portsManuallyFirableTrigger)},
    {"AppendTexts2", "zel.text.append", false, portsAppendTexts2, std::size(portsAppendTexts2)},
    {"DisplaySaveWindow", "zel.ui.save", true, portsDisplaySaveWindow, std::size(portsDisplaySaveWindow)},
    {"HoldValue", "zel.data.hold2.ZelText", false, portsHoldValue, std::size(portsHoldValue)},
    {"ConvertTextToData2", "zel.type.text.data", false, portsConvertTextToData2, std::size(portsConvertTextToData2)},
    {"SaveData3", "zel.data.save", false, portsSaveData3, std::size(portsSaveData3)},
    {"ChangeWindowSize", "zel.window.size2", false, portsChangeWindowSize, std::size(portsChangeWindowSize)},
};

// Each node index once, in ascending order. A new node has to be added by hand: a missing entry
// would be filled with 0 and name SaveButton2 a second time.
extern "C" const unsigned long ZelCompositionGraph_allNodes[ZelNode_count] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};

// The eight nodes whose flag is true in the node table, so a change to one must be made in the
// other. They stand in name order, which gives the indexes 3, 18, 2, 9, 11, 13, 1, 0, unlike the
// trigger claim sets, which ascend.
extern "C" const unsigned long ZelCompositionGraph_statefulNodes[ZelCompositionGraph_statefulNodeCount] = {
    ZelNode_DisplayOpenWindow, ZelNode_DisplaySaveWindow, ZelNode_MakeActionButton,     ZelNode_MakeTextField,
    ZelNode_MakeTextField2,    ZelNode_MakeTextField4,    ZelNode_RenderLayersToWindow, ZelNode_SaveButton2};

// One row for each port of kind Trigger, twelve in all, and each has its Trigger constant in
// composition/ZelCompositionEvents.cpp. A new trigger port needs an entry in both places.
extern "C" const ZelTriggerRow ZelCompositionGraph_triggers[ZelCompositionGraph_triggerCount] = {
    {ZelNode_MakeTextField, ZelPort_MakeTextField_updatedValue},
    {ZelNode_MakeTextField, ZelPort_MakeTextField_updatedLayer},
    {ZelNode_MakeActionButton, ZelPort_MakeActionButton_updatedLayer},
    {ZelNode_MakeActionButton, ZelPort_MakeActionButton_pressed},
    {ZelNode_MakeTextField2, ZelPort_MakeTextField2_updatedValue},
    {ZelNode_MakeTextField2, ZelPort_MakeTextField2_updatedLayer},
    {ZelNode_MakeTextField4, ZelPort_MakeTextField4_updatedLayer},
    {ZelNode_MakeTextField4, ZelPort_MakeTextField4_updatedValue},
    {ZelNode_RenderLayersToWindow, ZelPort_RenderLayersToWindow_updatedWindow},
    {ZelNode_SaveButton2, ZelPort_SaveButton2_updatedLayer},
    {ZelNode_SaveButton2, ZelPort_SaveButton2_pressed},
    {ZelNode_ManuallyFirableTrigger, ZelPort_ManuallyFirableTrigger_spunOff},
};

extern "C" const ZelNodeRow *ZelCompositionGraph_getNode(unsigned long nodeIndex) {
  // The index is unsigned, so one comparison is a full bounds check: a negative argument converts
  // to a huge value and gives null. The row is static and must not be freed.
  return nodeIndex < ZelNode_count ? &ZelCompositionGraph_nodes[nodeIndex] : nullptr;
}

extern "C" const ZelPortRow *ZelCompositionGraph_getPort(unsigned long nodeIndex, unsigned long portIndex) {
  const ZelNodeRow *node = ZelCompositionGraph_getNode(nodeIndex);
  // The node test comes first, so portCount is read only from a real row, and a bad node gives
  // null just as a bad port does. RenderLayersToWindow has five ports: port 4 gives updatedWindow
  // and port 5 gives null.
  return node && portIndex < node->portCount ? &node->ports[portIndex] : nullptr;
}

// Finds the node by the text before the colon, then the port by the whole text.
// "MakeTextField2:width" gives node 11 and port 6. The outputs are written only on success, so
// after false they keep their old contents, and either may be null if the caller doesn't need it.
extern "C" bool ZelCompositionGraph_findPort(const char *portIdentifier, unsigned long *nodeIndex,
                                             unsigned long *portIndex) {
  if (!portIdentifier)
    return false;
  std::string_view identifier(portIdentifier);
  // Only the first colon counts. Text without one can't name a port and is turned down before the
  // tables are searched.
  size_t colon = identifier.find(':');
  if (colon == std::string_view::npos)
    return false;
  std::string_view nodeIdentifier = identifier.substr(0, colon);
  for (unsigned long n = 0; n < ZelNode_count; ++n) {
    const ZelNodeRow &node = ZelCompositionGraph_nodes[n];
    // The whole prefix must match, so "MakeTextField2" is not taken for "MakeTextField".
    if (nodeIdentifier != node.identifier)
      continue;
    for (unsigned long p = 0; p < node.portCount; ++p) {
      // Port rows store the node name as well, so the full text is compared and not just the part
      // after the colon.
      if (identifier == node.ports[p].identifier) {
        if (nodeIndex)
          *nodeIndex = n;
        if (portIndex)
          *portIndex = p;
        return true;
      }
    }
    // Node identifiers are unique in the table, so once the node is found without the port, no
    // later row can match.
    return false;
  }
  return false;
}

// Looks the port up in this state's live contexts. The indexes are passed on without a check
// against the tables, so they should come from the ZelNode_ and ZelPort_ constants or from a
// successful ZelCompositionGraph_findPort.
extern "C" ZelPortContext *ZelCompositionGraph_getPortContext(ZelCompositionState *state, unsigned long nodeIndex,
                                                              unsigned long portIndex) {
  return zelGetNodeContextPortContext(zelGetNodeContext(state, nodeIndex), portIndex);
}

// Gives the address of the port's own buffer and not a copy: work overwrites the value through it,
// bufferSize bytes of the port's type. It does so while holding the node's claim, which it
// releases only after transmitting, and other writers need the same claim.
extern "C" void *ZelCompositionGraph_getPortData(ZelCompositionState *state, unsigned long nodeIndex,
                                                 unsigned long portIndex) {
  return zelGetPortContextData(ZelCompositionGraph_getPortContext(state, nodeIndex, portIndex));
}
