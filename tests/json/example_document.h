/*
 * Holds one processor description twice: as the finished JSON text and as the sequence of writer
 * calls that leads to it. A change to one needs the matching change to the other, down to the tabs
 * and the blank after some opening brackets. The calls give neither the channel counts nor the
 * slider addresses, so the writer must get the first elsewhere and build the second from box and
 * label, as in "/Oscillator/freq".
 */
#pragma once

#include <string>

#include "json/json_ui.h"

// The description of a six-channel processor with three metadata pairs and
// the oscillator's two sliders, as the writer must produce it.
inline const std::string kExampleDocument =
    "{\n"
    "\t\"name\": \"kavrel\",\n"
    "\t\"filename\": \"kavrel.dsp\",\n"
    "\t\"inputs\": \"6\",\n"
    "\t\"outputs\": \"6\",\n"
    "\t\"meta\": [ \n"
    "\t\t{ \"name\": \"kavrel\" },\n"
    "\t\t{ \"filename\": \"kavrel.dsp\" },\n"
    "\t\t{ \"version\": \"1.1\" }\n"
    "\t],\n"
    "\t\"ui\": [ \n"
    "\t\t{\n"
    "\t\t\t\"type\": \"vgroup\",\n"
    "\t\t\t\"label\": \"Oscillator\",\n"
    "\t\t\t\"items\": [ \n"
    "\t\t\t\t{\n"
    "\t\t\t\t\t\"type\": \"hslider\",\n"
    "\t\t\t\t\t\"label\": \"freq\",\n"
    "\t\t\t\t\t\"address\": \"/Oscillator/freq\",\n"
    "\t\t\t\t\t\"meta\": [\n"
    "\t\t\t\t\t\t{ \"unit\": \"Hz\" }\n"
    "\t\t\t\t\t],\n"
    "\t\t\t\t\t\"init\": \"1000\",\n"
    "\t\t\t\t\t\"min\": \"20\",\n"
    "\t\t\t\t\t\"max\": \"24000\",\n"
    "\t\t\t\t\t\"step\": \"1\"\n"
    "\t\t\t\t},\n"
    "\t\t\t\t{\n"
    "\t\t\t\t\t\"type\": \"hslider\",\n"
    "\t\t\t\t\t\"label\": \"volume\",\n"
    "\t\t\t\t\t\"address\": \"/Oscillator/volume\",\n"
    "\t\t\t\t\t\"meta\": [\n"
    "\t\t\t\t\t\t{ \"unit\": \"dB\" }\n"
    "\t\t\t\t\t],\n"
    "\t\t\t\t\t\"init\": \"-24\",\n"
    "\t\t\t\t\t\"min\": \"-96\",\n"
    "\t\t\t\t\t\"max\": \"0\",\n"
    "\t\t\t\t\t\"step\": \"0.1\"\n"
    "\t\t\t\t}\n"
    "\t\t\t]\n"
    "\t\t}\n"
    "\t]\n"
    "}";

// Walks a writer as that processor would: metadata first, then controls.
inline void describeExampleProcessor(JSONUI& writer)
{
    // Only the addresses of these two matter here, as the keys of the controls. They end with this
    // function.
    float freq = 0.0f;
    float volume = 0.0f;
    writer.declare("name", "kavrel");
    writer.declare("filename", "kavrel.dsp");
    writer.declare("version", "1.1");
    writer.openVerticalBox("Oscillator");
    // A control's metadata comes before its slider and is tied to it by the same address.
    writer.declare(&freq, "unit", "Hz");
    writer.addHorizontalSlider("freq", &freq, 1000.0f, 20.0f, 24000.0f, 1.0f);
    writer.declare(&volume, "unit", "dB");
    writer.addHorizontalSlider("volume", &volume, -24.0f, -96.0f, 0.0f, 0.1f);
    writer.closeBox();
}
