#!/usr/bin/env python3
"""Writes the weather report screen (assets/scenes/weatherReport.json). The output is checked in;
run this after changing the layout here:
    tools/weather_scene.py [assets-dir]      write the scene
    tools/weather_scene.py --check           fail when the checked-in scene differs
The canvas fits the whole 1280x720 reference into any window (portrait too)."""
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from frontend_scenes import (BLUE, BOTTOM, BOTTOM_LEFT, BOTTOM_RIGHT, CENTER, GREEN, INK, LEFT, ORANGE, PAPER,
                             RIGHT, TOP, background, button, image, obj, portrait, rect, stretch, text, title_text)

W = "WeatherManager"
MUTED = "#4a5a6b"


def value_row(name, y, default, size=30):
    return obj(name, rect(LEFT, (620, y), (340, 48), pivot=LEFT), text(default, size, INK, False, 3))


def card():
    icon = obj("sym_image", rect(LEFT, (60, 40), (220, 220), pivot=LEFT),
               {"type": "Image", "sprite": "weather_0", "raycastTarget": False, "preserveAspect": True})
    return obj("Report", rect(CENTER, (0, -10), (980, 420)), image("panel", PAPER, raycast=False), children=[
        icon,
        obj("Sys_Description", rect(LEFT, (40, -120), (260, 60), pivot=LEFT), text("", 30, INK, True)),
        obj("temp", rect(LEFT, (300, 60), (300, 110), pivot=LEFT), text("-- °C", 60, INK, True, 3)),
        obj("Units", rect(LEFT, (300, -10), (300, 40), pivot=LEFT), text("now, 2 m above ground", 20, MUTED, False, 3)),
        value_row("windspeed", 140, "wind : -- m/s"),
        value_row("winddir", 90, " -- °"),
        value_row("uvindex", 40, "UV index : -- idx"),
        value_row("temp_min", -10, "Min : -- °C"),
        value_row("temp_max", -60, "Max : -- °C"),
        obj("savedText", rect(BOTTOM, (0, 24), (920, 40), pivot=BOTTOM), text("", 24, "#8a4b00", True)),
        obj("Loading", rect(RIGHT, (-24, 186), (200, 40), pivot=RIGHT), children=[
            obj("Spinner", rect(LEFT, (0, 0), (44, 44), pivot=CENTER), image("icon_restart", BLUE, raycast=False),
                {"type": "LoadingRotate"}),
            obj("Label", rect(RIGHT, (0, 0), (150, 44), pivot=RIGHT), text("Loading...", 26, BLUE, True, 3)),
        ]),
    ])


def help_panel():
    return obj("helpText", rect(CENTER, (0, -10), (980, 420)), image("panel", "#fff6dc", raycast=False),
               active=False, children=[
                   obj("Heading", rect(TOP, (0, -60), (900, 60), pivot=CENTER),
                       text("Waiting for your position", 38, INK, True)),
                   obj("Body", rect(CENTER, (0, -20), (860, 200)),
                       text("Turn on location services, or set location_latitude and location_longitude in "
                            "the settings file, then open this screen again.", 28, "#26384a")),
               ])


def weather_report():
    calls = lambda op: [{"target": W, "component": W, "op": op}]
    sprites = {f"sym_{i}": f"weather_{i}" for i in range(17)}
    sprites.update({f"sym_{100 + i}": f"weather_{i}" for i in range(1, 17)})
    manager = {"type": W, "link": "", "date": "Canvas/date", "debugText": "Canvas/debugText",
               "LatitudeText": "Canvas/Position/LatitudeText", "LongitudeText": "Canvas/Position/LongitudeText",
               "windspeed": "Report/windspeed", "winddir": "Report/winddir", "temp": "Report/temp",
               "uvindex": "Report/uvindex", "temp_min": "Report/temp_min", "temp_max": "Report/temp_max",
               "helpText": "Canvas/helpText", "sym_image": "Report/sym_image",
               "Sys_Description": "Report/Sys_Description", "savedText": "Report/savedText", **sprites}
    canvas = obj("Canvas", {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5,
                            "screenMatchMode": 1}, stretch(), children=[
        background(),
        # A tall window draws the report larger, its heading and its buttons apart.
        portrait(obj("Title", rect(TOP, (0, -44), (900, 60), pivot=CENTER), title_text("Weather Report", 46)),
                 pos=(0, -90), scale=1.4),
        portrait(obj("date", rect(TOP, (0, -96), (900, 44), pivot=CENTER), title_text("", 30)), pos=(0, -170), scale=1.3),
        portrait(obj("Position", rect(TOP, (0, -136), (900, 36), pivot=CENTER), children=[
            obj("LatitudeText", rect(CENTER, (-150, 0), (280, 36)),
                dict(text("Lat : --", 26, "#e8eef5", False), shadowColor="#0b162488")),
            obj("LongitudeText", rect(CENTER, (150, 0), (280, 36)),
                dict(text("Lon : --", 26, "#e8eef5", False), shadowColor="#0b162488")),
        ]), pos=(0, -236), scale=1.3),
        portrait(card(), scale=1.25),
        portrait(help_panel(), scale=1.25),
        portrait(obj("debugText", rect(BOTTOM, (0, 106), (1000, 34), pivot=BOTTOM), text("", 26, "#7a2e00", True)),
                 pos=(0, 200), scale=1.3),
        portrait(button("BackPressed", calls("BackPressed"), "Back", BOTTOM_LEFT, (24, 24), (220, 80), BLUE,
                        icon="icon_back", escape=True), pos=(24, 40), scale=1.3),
        portrait(button("OpenLink", calls("OpenLink"), "Open in browser", BOTTOM, (0, 24), (340, 80), ORANGE,
                        caption_size=28), pos=(0, 40), scale=1.3),
        portrait(button("PlayGame", calls("PlayGame"), "Play", BOTTOM_RIGHT, (-24, 24), (220, 80), GREEN,
                        icon="icon_play"), pos=(-24, 40), scale=1.3),
    ])
    return {
        "scene": "weatherReport",
        "comment": "Written by tools/weather_scene.py.",
        "objects": [
            obj(W, manager),
            obj("FetchXML", {"type": "FetchXML", "Loading": "Report/Loading"}),
            canvas,
        ],
    }


def main():
    args = [a for a in sys.argv[1:] if a != "--check"]
    assets = Path(args[0] if args else Path(__file__).resolve().parent.parent / "assets")
    path = assets / "scenes" / "weatherReport.json"
    out = json.dumps(weather_report(), indent=1, ensure_ascii=False) + "\n"
    if "--check" in sys.argv:
        if not path.exists() or path.read_text() != out:
            print(f"{path} differs from what tools/weather_scene.py writes; run it", file=sys.stderr)
            sys.exit(1)
        return
    path.write_text(out)
    print("wrote", path)


if __name__ == "__main__":
    main()
