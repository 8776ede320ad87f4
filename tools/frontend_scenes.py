#!/usr/bin/env python3
"""Writes the front end's scene files (Menu, ModeSelection, LevelSelection, TrainSelection) and
the house advert template. The output is checked in; run this after changing a layout here:
    tools/frontend_scenes.py [assets-dir]
Layouts are in reference pixels of a 1280x720 canvas; anchors keep each group at its edge of
the window, so the screens fit any window size."""
import json
import sys
from pathlib import Path

CENTER = (0.5, 0.5)
TOP_LEFT, TOP, TOP_RIGHT = (0, 1), (0.5, 1), (1, 1)
LEFT, RIGHT = (0, 0.5), (1, 0.5)
BOTTOM_LEFT, BOTTOM, BOTTOM_RIGHT = (0, 0), (0.5, 0), (1, 0)

INK = "#1d2b3a"
PAPER = "#f4f1e8"
GREEN = "#2f7d32"
BLUE = "#3a6ea5"
ORANGE = "#e08e1b"
RED = "#b03a2e"
SHADE = "#0b1624c0"


def rect(anchor=CENTER, pos=(0, 0), size=(100, 100), pivot=None):
    return {"type": "UIRect", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "pivot": list(pivot or anchor), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch(inset=0):
    return {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
            "anchoredPosition": [0, 0], "sizeDelta": [-2 * inset, -2 * inset]}


def image(sprite="", color="#ffffff", raycast=True):
    c = {"type": "Image", "color": color}
    if sprite:
        c["sprite"] = sprite
    if not raycast:
        c["raycastTarget"] = False
    return c


def text(t, size=30, color="#ffffff", bold=False, align=4):
    return {"type": "Text", "text": t, "fontSize": size, "color": color, "bold": bold, "alignment": align}


def title_text(t, size=48, color="#ffffff", align=4):
    """A bold caption over the backdrop (the sky, the world): a soft shadow keeps it readable."""
    return dict(text(t, size, color, True, align), shadowColor="#0b162499", shadowOffset=[3, -3])


def obj(name, *components, children=(), active=True, **extra):
    o = {"name": name}
    if not active:
        o["active"] = False
    o.update(extra)
    o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def call(target, component, op, arg=None):
    c = {"target": target, "component": component, "op": op}
    if arg is not None:
        c["arg"] = arg
    return c


def label(t, size=30, color="#ffffff", bold=True, name="Text"):
    return obj(name, stretch(), text(t, size, color, bold))


def button(name, calls, caption=None, anchor=CENTER, pos=(0, 0), size=(260, 76), color=GREEN,
           sprite="button", caption_size=30, icon=None, children=(), active=True, escape=False):
    kids = []
    if icon:
        kids.append(obj("Icon", rect(LEFT, (14, 0), (size[1] - 24, size[1] - 24)), image(icon, raycast=False)))
    if caption is not None:
        kids.append(obj("Text", rect(CENTER, ((size[1] - 24) / 2 if icon else 0, 0),
                                     (size[0] - (size[1] if icon else 16), size[1])),
                        text(caption, caption_size, "#ffffff", True)))
    kids.extend(children)
    comps = [rect(anchor, pos, size), image(sprite, color), {"type": "Button", "onClick": calls}]
    if escape:
        comps.append({"type": "KeyShortcut", "key": "Escape"})  # the back key presses it
    return obj(name, *comps, children=kids, active=active)


def level_button(n, target, pos, size, font):
    """A numbered button of a level grid (the manage-train grid draws its buttons with it too):
    its controller `target` opens level n."""
    return obj(f"LevelButton{n}", rect(CENTER, pos, size), image("button", "#ffffff"),
               {"type": "Button", "onClick": [call(target, target, "OnLevelClick", str(n))]},
               children=[obj("Text", stretch(), text(str(n), font, INK, True))])


def portrait(o, anchor=None, pos=None, size=None, pivot=None, scale=1.0):
    """Lays `o` out again in a window taller than wide (a PortraitRect): what is not given keeps
    the landscape rectangle; `scale` grows the widget and all it holds there."""
    r = next(c for c in o["components"] if c["type"] == "UIRect")
    p = dict(r, type="PortraitRect")
    if anchor is not None:
        p["anchorMin"] = p["anchorMax"] = list(anchor)
        p["pivot"] = list(pivot or anchor)
    if pivot is not None:
        p["pivot"] = list(pivot)
    if pos is not None:
        p["anchoredPosition"] = list(pos)
    if size is not None:
        p["sizeDelta"] = list(size)
    if scale != 1:
        p["scale"] = scale
    o["components"].append(p)
    return o


def pop_in(time=0.35, delay=0.0):
    return {"type": "ScaleEffectHandler", "scaleTime": time, "scaleDelay": delay}


def fade_in(time=0.4, amount=1.0, delay=0.0):
    return {"type": "FadeEffectHandler", "_fademode": 0, "fadeAmount": amount, "fadeTime": time, "fadeDelay": delay}


def canvas(*children):
    # Expand keeps the whole reference rectangle inside any window, tall or wide: groups anchored
    # to opposite edges never meet.
    return obj("Canvas", {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5,
                          "screenMatchMode": "Expand"},
               stretch(), children=children)


def background(color_top_sprite="sky_gradient"):
    return obj("Background", stretch(), image(color_top_sprite, raycast=False))


def dialog(name, title, body, buttons, size=(720, 420), active=False, switch=True, extra_children=()):
    """A shaded full-screen pop-up with a panel that pops in."""
    panel = obj("Panel", rect(CENTER, (0, 0), size), image("panel", PAPER), pop_in(),
                children=[obj("Heading", rect(TOP, (0, -56), (size[0] - 60, 64), pivot=CENTER),
                              text(title, 40, INK, True)),
                          obj("Body", rect(CENTER, (0, 30), (size[0] - 80, size[1] - 220)),
                              text(body, 28, "#26384a"))] + list(extra_children) + list(buttons))
    portrait(panel, scale=round(min(1.6, 1180 / size[0]), 3))
    comps = [stretch(), image("", SHADE), fade_in(0.25, 0.75)]
    if switch:
        comps.append({"type": "ActiveSwitch"})
    return obj(name, *comps, children=[panel], active=active)


def coin_balance(name, anchor=TOP_RIGHT, pos=(-24, -24), bars="left"):
    """The coin balance: a pill with a coin and the number, and the bar count beside it."""
    return obj("Balance", rect(anchor, pos, (250, 70)), image("panel", "#00000066", raycast=False),
               children=[obj("Coin", rect(LEFT, (12, 0), (50, 50), pivot=LEFT), image("coin", raycast=False)),
                         obj(name, rect(RIGHT, (-18, 0), (170, 60), pivot=RIGHT), text("0", 34, "#ffe28a", True, 5)),
                         bar_count(bars)])


def bar_count(side="left"):
    """The daily reward's bars, in a pill to the left of the coin balance (or below it)."""
    where = rect(LEFT, (-10, 0), (150, 70), pivot=RIGHT) if side == "left" else \
        rect(BOTTOM_RIGHT, (0, -10), (150, 70), pivot=TOP_RIGHT)
    return obj("BarBalance", where, image("panel", "#00000066", raycast=False),
               children=[obj("Bar", rect(LEFT, (10, 0), (50, 50), pivot=LEFT), image("bar", raycast=False)),
                         obj("totalBars", rect(RIGHT, (-16, 0), (80, 60), pivot=RIGHT),
                             text("0", 34, "#ffe28a", True, 5), {"type": "CurrencyLabel", "currency": "bars"})])


# ---- Daily reward (the menu's panel) ----

DAILY_REWARDS = [(1000, 0), (2000, 0), (0, 1), (3000, 0), (0, 2), (4000, 0), (5000, 0),
                 (0, 0), (0, 5), (6000, 0), (0, 10), (8000, 0), (10000, 0)]


def daily_reward_day(day, coins, bars, x, y):
    """One day's button: its number, the reward drawn on it, the stamp once claimed."""
    if coins:
        sprite, amount, color = "coin", str(coins), "#ffe7a8"
    elif bars:
        sprite, amount, color = "bar", f"{bars} bar" + ("s" if bars > 1 else ""), "#cfe0f7"
    else:
        sprite, amount, color = "", "Rest day", "#d9d6cf"
    kids = [obj("Day", rect(TOP, (0, -8), (110, 30), pivot=TOP), text(f"Day {day}", 22, INK, True))]
    if sprite:
        kids.append(obj("Icon", rect(CENTER, (0, 2), (52, 52)), image(sprite, raycast=False)))
    kids.append(obj("Amount", rect(BOTTOM, (0, 8), (114, 30), pivot=BOTTOM), text(amount, 22, "#26384a", True)))
    kids.append(obj(f"claimedStamp{day}", rect(CENTER, (0, 0), (104, 104)), image("stamp", raycast=False),
                    active=False))
    return obj(f"rewardBtn{day}", rect(CENTER, (x, y), (120, 132)), image("button", color, raycast=False),
               {"type": "UIAnimator", "amplitude": 0.07, "period": 1.0}, children=kids)


def daily_reward_panel():
    """The panel on its own canvas above the menu, scaled so that it fits any window."""
    d = "DailyRewardManager"
    days = []
    for i, (coins, bars) in enumerate(DAILY_REWARDS):
        row, col = divmod(i, 7)
        per_row = 7 if row == 0 else 6
        days.append(daily_reward_day(i + 1, coins, bars, (col - (per_row - 1) / 2) * 128, 100 - row * 146))
    panel = obj("Panel", rect(CENTER, (0, 0), (940, 600)), image("panel", PAPER), pop_in(), children=[
        obj("Heading", rect(TOP, (0, -48), (860, 60), pivot=CENTER), text("Daily reward", 42, INK, True)),
        obj("Days", rect(CENTER, (0, 0), (900, 300)), children=days),
        obj("statusText", rect(CENTER, (0, -150), (860, 40)), text("", 26, "#26384a", True)),
        button("ClaimBtn", [call(d, d, "ClaimReward")], "Claim", BOTTOM, (0, 34), (300, 80), GREEN,
               caption_size=34, active=False),
        button("CloseDailyReward", [call(d, d, "ClosePanel")], None, TOP_RIGHT, (-18, -18), (72, 72), BLUE,
               escape=True, children=[obj("Icon", stretch(12), image("icon_close", raycast=False))]),
    ])
    return obj("DailyRewardPanel", {"type": "Canvas", "referenceResolution": [980, 640], "sortingOrder": 10,
                                    "screenMatchMode": "Expand"},
               stretch(), image("", SHADE), fade_in(0.25, 0.8), active=False, children=[panel])


def daily_reward_manager():
    """The panel's controller: it runs every time the menu opens, also while the panel is shut."""
    return obj("DailyRewardManager", {"type": "DailyRewardManager",
                                      "rewardBtn": [f"Days/rewardBtn{n}" for n in range(1, 14)],
                                      "ClaimBtn": "DailyRewardPanel/Panel/ClaimBtn",
                                      "claimedStamp": [f"rewardBtn{n}/claimedStamp{n}" for n in range(1, 14)],
                                      "testing": False,
                                      "rewardPanel": "DailyRewardPanel",
                                      "statusText": "DailyRewardPanel/Panel/statusText"})


def following_coins(balance):
    """Lets a balance's coin count follow claims made while its screen is open."""
    for child in balance["children"]:
        if child["name"] == "totalCoins":
            child["components"].append({"type": "CurrencyLabel", "currency": "coins"})
    return balance


def calendar_button():
    """The menu's button that opens the daily reward at any time."""
    d = "DailyRewardManager"
    return portrait(button("DailyReward", [call(d, d, "OpenPanel")], "Daily reward", TOP_RIGHT, (-24, -184), (250, 70),
                           ORANGE, icon="icon_calendar", caption_size=24), pos=(-24, -250), scale=1.3)


# ---- ModeSelection ----

def mode_card(name, op, title, body, icon, x, color, target="ModeSelectionScript"):
    s = "ModeSelectionScript"
    return portrait(obj(name, rect(CENTER, (x, -10), (340, 400)), image("panel", PAPER),
               {"type": "Button", "onClick": [call(target, s, op)]}, pop_in(0.35, 0.08 * (x + 420) / 420),
               children=[
                   obj("Picture", rect(TOP, (0, -30), (300, 170), pivot=TOP), image("", color, raycast=False),
                       children=[obj("Icon", rect(CENTER, (0, 0), (110, 110)), image(icon, raycast=False))]),
                   obj("Title", rect(CENTER, (0, -30), (320, 56)), text(title, 34, INK, True)),
                   obj("Body", rect(CENTER, (0, -110), (300, 100)), text(body, 24, "#26384a")),
               ]), pos=(x * 405 / 380, -10), scale=1.15)


def mode_selection():
    s = "ModeSelectionScript"
    return {
        "scene": "ModeSelection",
        "comment": "Written by tools/frontend_scenes.py.",
        "objects": [
            obj(s, {"type": s}),
            canvas(background(),
                   portrait(obj("Title", rect(TOP, (0, -70), (900, 80), pivot=CENTER), title_text("Choose a mode", 54)),
                            pos=(0, -200), scale=1.3),
                   portrait(button("backBtnPressed", [call(s, s, "backBtnPressed")], None, TOP_LEFT, (24, -24), (84, 84),
                                   BLUE, children=[obj("Icon", stretch(14), image("icon_back", raycast=False))],
                                   escape=True), scale=1.5),
                   mode_card("goToTrainSelectionPage", "goToTrainSelectionPage", "Garage",
                             "Choose and buy the train you drive.", "icon_train", -380, BLUE),
                   mode_card("goToManageTrainLevelSelection", "goToManageTrainLevelSelection", "Manage Trains",
                             "Set signals and switches for busy tracks.", "icon_signal", 0, GREEN),
                   mode_card("goToTruckGame", "goToTruckGame", "Tanker Truck",
                             "Deliver fuel by road against the clock.", "icon_truck", 380, ORANGE)),
        ],
    }


def slider_widget(name, path, op_call, size, value=1.0, direction=0, step=0.1, handle=(28, 0), anchor=BOTTOM_LEFT,
                  pos=(0, 0)):
    """A slider: a track, a fill up to the value and a handle on it."""
    return obj(name, rect(anchor, pos, size), image("panel", "#c9c2ad"),
               {"type": "Slider", "value": value, "direction": direction, "step": step,
                "fill": f"{path}/Fill", "handle": f"{path}/Handle", "onValueChanged": op_call},
               children=[obj("Fill", rect(BOTTOM_LEFT, (0, 0), (0, 0)), image("panel", "#8cc08a", raycast=False)),
                         obj("Handle", rect(CENTER, (0, 0), handle), image("button", GREEN, raycast=False))])


def settings_panel(on):
    """The gear's panel: volumes, switches, graphics, the controls list and the outside pages."""
    sp = "Settings"
    base = "Canvas/Settings/Panel/"
    setting = lambda op, arg=None: [call(sp, "SettingsPanel", op, arg)]

    def slider(name, caption, op, y):
        row = name + "Row"
        return portrait(obj(row, rect(TOP_LEFT, (50, y), (440, 80)), children=[
            obj("Caption", rect(TOP_LEFT, (0, 0), (440, 34)), text(caption, 26, INK, True, align=3)),
            slider_widget(name, f"{base}{row}/{name}", setting(op), (440, 38)),
        ]), pos=(90, y))

    def switch(name, caption, op, y):
        return portrait(obj(name + "Row", rect(TOP_LEFT, (50, y), (440, 50)), children=[
            obj("Caption", rect(LEFT, (0, 0), (330, 46)), text(caption, 26, INK, True, align=3)),
            obj(name, rect(RIGHT, (0, 0), (96, 46)), image("panel", "#c9c2ad"),
                {"type": "Toggle", "isOn": False, "graphic": f"{base}{name}Row/{name}/On",
                 "onValueChanged": setting(op)},
                children=[obj("On", stretch(6), image("button", GREEN, raycast=False))]),
        ]), pos=(90, y))

    quality = obj("qualityButtons", rect(TOP_LEFT, (50, -452), (440, 84)), children=[
        obj("Caption", rect(TOP_LEFT, (0, 0), (140, 46)), text("Graphics", 26, INK, True, align=3)),
        *[button("Quality_" + q, setting("SetQuality", q), q.capitalize(), TOP_LEFT, (140 + 101 * i, 0), (97, 46),
                 BLUE, caption_size=17) for i, q in enumerate(["low", "medium", "high"])],
        obj("qualityNote", rect(TOP_LEFT, (0, -50), (440, 34)), text("", 18, "#26384a", align=3)),
    ])
    portrait(quality, pos=(90, -452))
    # The controls list: rows made from the templates, one an action of every mode.
    row_template = obj("RowTemplate", rect(TOP_LEFT, (0, 0), (470, 40)), active=False, children=[
        obj("Label", rect(LEFT, (0, 0), (236, 40)), text("", 20, INK, True, align=3)),
        button("Key", [], None, LEFT, (240, 0), (110, 38), BLUE,
               children=[obj("Text", stretch(4), text("", 19, "#ffffff", True))]),
        button("Pad", [], None, LEFT, (358, 0), (110, 38), "#55606e",
               children=[obj("Text", stretch(4), text("", 19, "#ffffff", True))]),
    ])
    heading_template = obj("HeadingTemplate", rect(TOP_LEFT, (0, 0), (470, 40)), active=False, children=[
        obj("Text", stretch(), text("", 22, ORANGE, True, align=3))])
    list_path = f"{base}controlsList"
    # In a tall window the controls go under the other settings and the panel grows (P: the
    # portrait place of a widget that moves).
    P = portrait
    panel = obj("Panel", rect(CENTER, (0, 0), (1120, 680)), image("panel", PAPER), pop_in(), children=[
        P(obj("Heading", rect(TOP, (0, -50), (1000, 60), pivot=CENTER), text("Settings", 40, INK, True)), size=(560, 60)),
        slider("musicSlider", "Music volume", "SetMusic", -96),
        slider("effectsSlider", "Effects volume", "SetEffects", -184),
        switch("fullscreenToggle", "Fullscreen", "SetFullscreen", -280),
        switch("remindersToggle", "Reminders", "SetReminders", -336),
        switch("colourBlindToggle", "Colour-blind aid", "SetColourBlind", -392),
        quality,
        P(button("ResetProgress", setting("ResetProgress"), "Reset progress", TOP_LEFT, (50, -548), (240, 40), RED,
                 caption_size=22), anchor=BOTTOM_LEFT, pos=(50, 28), size=(240, 48)),
        P(obj("ControlsHeading", rect(TOP_RIGHT, (-50, -96), (500, 34)),
              text("Controls: press a cell, then the new key or button", 20, INK, True, align=3)), pos=(-50, -560)),
        P(obj("ColumnKey", rect(TOP_RIGHT, (-190, -132), (110, 28)), text("Key", 18, "#26384a", True)),
          pos=(-190, -596)),
        P(obj("ColumnPad", rect(TOP_RIGHT, (-72, -132), (110, 28)), text("Gamepad", 18, "#26384a", True)),
          pos=(-72, -596)),
        P(obj("controlsList", rect(TOP_RIGHT, (-80, -164), (470, 44 * 8)),
              {"type": "ScrollList", "rowHeight": 44, "scrollbar": f"{base}controlsScroll"}),
          pos=(-80, -628), size=(470, 44 * 6)),
        P(slider_widget("controlsScroll", f"{base}controlsScroll", [call(list_path, "ScrollList", "SetScroll")],
                        (18, 44 * 8 - 4), value=0, direction=3, handle=(0, 48), anchor=TOP_RIGHT, pos=(-50, -164)),
          pos=(-50, -628), size=(18, 44 * 6 - 4)),
        row_template, heading_template,
        P(button("ResetKeys", setting("ResetKeys"), "Default keys", TOP_RIGHT, (-50, -548), (220, 40), ORANGE,
                 caption_size=22), pos=(-50, -904)),
        P(obj("controlsStatus", rect(TOP_RIGHT, (-280, -540), (290, 56)), text("", 17, RED, False, align=3)),
          pos=(-280, -896)),
        P(button("privacy", on("privacy"), "Privacy Policy", BOTTOM_LEFT, (50, 24), (250, 56), BLUE, caption_size=24),
          pos=(50, 92), size=(250, 52)),
        P(button("terms", on("terms"), "Terms of Use", BOTTOM_LEFT, (320, 24), (230, 56), BLUE, caption_size=24),
          pos=(320, 92), size=(250, 52)),
        button("CloseSettings", on("CloseSettings"), "Close", BOTTOM_RIGHT, (-50, 24), (200, 56), GREEN, escape=True),
        obj("ResetConfirm", stretch(), image("", SHADE), active=False, children=[
            obj("Panel", rect(CENTER, (0, 0), (640, 320)), image("panel", PAPER), children=[
                obj("Heading", rect(TOP, (0, -46), (580, 56), pivot=CENTER), text("Reset all progress?", 34, INK, True)),
                obj("Body", rect(CENTER, (0, 20), (560, 120)),
                    text("Coins, trains and levels go back to the start. The old progress is kept in a file "
                         "beside the new one.", 24, "#26384a")),
                button("ConfirmReset", setting("ConfirmReset"), "Reset", BOTTOM, (-140, 30), (240, 60), RED),
                button("CancelReset", setting("CancelReset"), "Keep", BOTTOM, (140, 30), (240, 60), GREEN,
                       escape=True),
            ]),
        ]),
    ])
    portrait(panel, size=(620, 1100), scale=1.9)
    return obj(sp, stretch(), image("", SHADE), fade_in(0.25, 0.75), {
        "type": "SettingsPanel", "musicSlider": f"{base}musicSliderRow/musicSlider",
        "effectsSlider": f"{base}effectsSliderRow/effectsSlider",
        "fullscreenToggle": f"{base}fullscreenToggleRow/fullscreenToggle",
        "remindersToggle": f"{base}remindersToggleRow/remindersToggle",
        "colourBlindToggle": f"{base}colourBlindToggleRow/colourBlindToggle",
        "qualityButtons": f"{base}qualityButtons", "qualityNote": f"{base}qualityButtons/qualityNote",
        "controlsList": list_path, "rowTemplate": f"{base}RowTemplate", "headingTemplate": f"{base}HeadingTemplate",
        "controlsStatus": f"{base}controlsStatus", "ResetConfirm": f"{base}ResetConfirm"},
        children=[panel], active=False)


# ---- Menu ----

def menu():
    m = "MenuManager"
    on = lambda ident: [call(m, m, "OnClick", ident)]
    settings = settings_panel(on)
    privacy = dialog("PrivacyPopUp", "Your privacy",
                     "We use your approximate location only for the weather report and an anonymous "
                     "advertising identifier for adverts. Your progress stays on this computer.",
                     [button("privacy", on("privacy"), "Privacy Policy", CENTER, (-170, -110), (300, 66), BLUE,
                             caption_size=26),
                      button("terms", on("terms"), "Terms of Use", CENTER, (170, -110), (300, 66), BLUE,
                             caption_size=26),
                      button("ClosePrivacy", [call("PrivacyPopUp", "ActiveSwitch", "SetActive", "0")], "OK",
                             CENTER, (0, -195), (240, 70), GREEN, escape=True)], size=(760, 500))
    cross = obj("CrossPromo", stretch(), image("", SHADE), fade_in(0.25, 0.75), active=False, children=[
        obj("Panel", rect(CENTER, (0, 0), (760, 480)), image("panel", PAPER), pop_in(), children=[
            obj("Heading", rect(TOP, (0, -50), (700, 60), pivot=CENTER), text("Try our other game", 38, INK, True)),
            obj("PromoImage", rect(CENTER, (0, 40), (660, 240)), image("sky_gradient"),
                {"type": "Button", "onClick": on("ClickPromo")}, children=[
                    obj("promoText", stretch(16), text("", 30, "#ffffff", True))]),
            button("ClickPromo", on("ClickPromo"), "Get it", CENTER, (-140, -170), (240, 70), GREEN),
            button("ClosePromo", on("ClosePromo"), "Close", CENTER, (140, -170), (240, 70), BLUE, escape=True)])])
    no_connection = dialog("NoConnection", "No connection",
                           "The internet cannot be reached just now. Every mode still plays offline.",
                           [button("CloseNoConnection", [call("NoConnection", "ActiveSwitch", "SetActive", "0")],
                                   "OK", CENTER, (0, -140), (240, 70), GREEN, escape=True)])
    exit_popup = dialog("ExitPopUp", "Leave Railhaul?", "Your progress is saved.",
                        [button("exityes", on("exityes"), "Quit", CENTER, (-140, -120), (240, 70), RED),
                         button("exitno", [call("ExitPopUp", "ActiveSwitch", "SetActive", "0")], "Stay",
                                CENTER, (140, -120), (240, 70), GREEN, escape=True)], size=(640, 360))
    play = button("Play", on("Play"), "Play", TOP, (0, 0), (400, 96), GREEN, icon="icon_play", caption_size=40)
    play["components"].append({"type": "UIAnimator", "amplitude": 0.04, "period": 1.4})
    # The side modes open from a panel that carries the mode selection's buttons.
    modes = obj("ModeSelection", stretch(), image("", SHADE), fade_in(0.25, 0.8), {"type": "ActiveSwitch"},
                {"type": "ModeSelectionScript"}, active=False, children=[
                    portrait(obj("Title", rect(TOP, (0, -70), (900, 80), pivot=CENTER),
                                 title_text("More ways to play", 50)), pos=(0, -200), scale=1.3),
                    mode_card("goToTrainSelectionPage", "goToTrainSelectionPage", "Garage",
                              "Choose and buy the train you drive.", "icon_train", -380, BLUE,
                              target="ModeSelection"),
                    mode_card("goToManageTrainLevelSelection", "goToManageTrainLevelSelection", "Manage Trains",
                              "Set signals and switches for busy tracks.", "icon_signal", 0, GREEN,
                              target="ModeSelection"),
                    mode_card("goToTruckGame", "goToTruckGame", "Tanker Truck",
                              "Deliver fuel by road against the clock.", "icon_truck", 380, ORANGE,
                              target="ModeSelection"),
                    portrait(button("CloseModes", [call("ModeSelection", "ActiveSwitch", "SetActive", "0")], "Close",
                                    BOTTOM, (0, 40), (240, 70), BLUE, escape=True), pos=(0, 200), scale=1.4)])
    main_column = portrait(obj("Buttons", rect(CENTER, (0, -40), (420, 420)), children=[
        play,
        button("FbShareTrain", on("FbShareTrain"), "Garage", TOP, (0, -116), (400, 80), BLUE, icon="icon_train"),
        button("Modes", [call("ModeSelection", "ActiveSwitch", "SetActive", "1")], "More Modes", TOP, (0, -214),
               (400, 80), ORANGE, icon="icon_modes"),
        button("weather", on("weather"), "Weather", TOP, (0, -312), (400, 80), BLUE, icon="icon_weather"),
    ]), scale=1.6)
    corner = [
        portrait(button("SettingsButton", on("Settings"), None, BOTTOM_LEFT, (24, 24), (84, 84), BLUE, icon=None,
                        children=[obj("Icon", stretch(14), image("icon_settings", raycast=False))]), scale=1.3),
        portrait(button("more games", on("more games"), "More Games", BOTTOM_LEFT, (126, 24), (240, 84), BLUE,
                        caption_size=26), pos=(153, 24), scale=1.3),
        portrait(button("LikeUs", on("LikeUs"), "Like Us", BOTTOM_LEFT, (384, 24), (200, 84), BLUE, icon="icon_rate",
                        caption_size=26), pos=(485, 24), scale=1.3),
        portrait(button("Exit", [call("ExitPopUp", "ActiveSwitch", "SetActive", "1")], "Quit", BOTTOM_RIGHT, (-24, 24),
                        (180, 84), RED, caption_size=28, escape=True), scale=1.3),
    ]
    title = [
        portrait(obj("Title", rect(TOP_LEFT, (48, -40), (620, 100), pivot=TOP_LEFT),
                     title_text("Railhaul", 84, align=3)), scale=1.3),
        portrait(obj("Subtitle", rect(TOP_LEFT, (52, -136), (620, 44), pivot=TOP_LEFT),
                     dict(text("Oil-tanker train driving", 30, "#e8eef5", False, 3), shadowColor="#0b162488")),
                 pos=(52, -180), scale=1.3),
    ]
    return {
        "scene": "Menu",
        "comment": "Written by tools/frontend_scenes.py.",
        "objects": [
            obj("GameManager1", {"type": "GameManager1"}),
            obj("_menuAudio", {"type": "AudioSource", "clip": "music", "loop": True, "playOnAwake": True,
                               "volume": 0.5}),
            obj("MenuManager", {"type": "MenuManager", "_menuAudio": "_menuAudio", "CrossPromo": "Canvas/CrossPromo",
                                "Settings": "Canvas/Settings", "promoText": "CrossPromo/Panel/PromoImage/promoText",
                                "NoConnection": "Canvas/NoConnection", "totalCoins": "Canvas/Balance/totalCoins",
                                "PrivacyPopUp": "Canvas/PrivacyPopUp"}),
            # The promotion feed: its large picture fills the promotion panel when it arrives.
            obj("ReadXML", {"type": "ReadXML", "CrossPopUp": "Canvas/CrossPromo",
                            "crossImageSprite": "CrossPromo/Panel/PromoImage", "game_id": 1}),
            canvas(background(), *title, portrait(following_coins(coin_balance("totalCoins", bars="below")), scale=1.3),
                   calendar_button(), main_column, *corner,
                   modes, settings, cross, no_connection, exit_popup, privacy),
            daily_reward_manager(),
            daily_reward_panel(),
            obj("NotificationManager", {"type": "NotificationManager"}),
        ],
    }


# ---- LevelSelection ----

def level_selection():
    ls = "LevelSelection"
    levels = []
    for n in range(1, 17):
        row, col = divmod(n - 1, 8)
        b = level_button(n, ls, (-455 + col * 130, 150 - row * 130), (112, 112), 44)
        # A tall window shows four columns of larger buttons.
        trow, tcol = divmod(n - 1, 4)
        levels.append(portrait(b, pos=(-390 + tcol * 260, 450 - trow * 230), scale=1.7))
    bonus = []
    for k in range(1, 6):
        b = obj(f"BonusButton{k}", rect(CENTER, (-320 + (k - 1) * 170, -100), (120, 96)),
                image("button", "#ffd36b"), {"type": "Button", "onClick": [call(ls, ls, "playBonusLevels", str(k))]},
                children=[obj("Text", stretch(), text(f"B{k}", 36, INK, True))])
        bonus.append(portrait(b, pos=(-500 + (k - 1) * 250, -560), scale=1.6))

    def side_mode(name, op, title, x, lock_name, unlock_op, price, notice_name, color):
        return portrait(obj(name, rect(BOTTOM, (x, 28), (400, 130), pivot=BOTTOM), image("button", color),
                   {"type": "Button", "onClick": [call(ls, ls, op)]}, children=[
                       obj("Text", rect(CENTER, (0, 0), (380, 110)), text(title, 34, "#ffffff", True)),
                       obj(lock_name, stretch(), image("panel", "#141c26"), children=[
                           obj("Lock", rect(LEFT, (20, 0), (70, 70), pivot=LEFT), image("lock", raycast=False)),
                           obj("Text", rect(CENTER, (40, 30), (300, 44)), text(title, 26, "#ffffff", True)),
                           button(unlock_op, [call(ls, ls, unlock_op, "usingCoins")], f"Unlock {price}", CENTER,
                                  (40, -24), (280, 58), ORANGE, caption_size=26, icon="coin"),
                           obj(notice_name, rect(TOP, (0, 56), (420, 56), pivot=BOTTOM), image("panel", RED),
                               pop_in(0.25), active=False,
                               children=[obj("Text", stretch(), text("Not enough coins", 28, "#ffffff", True))]),
                       ])]), pos=(x * 1.3, 28), scale=1.25)

    return {
        "scene": "LevelSelection",
        "comment": "Written by tools/frontend_scenes.py.",
        "objects": [
            obj(ls, {"type": ls,
                     "LevelButton": [f"Canvas/Levels/LevelButton{n}" for n in range(1, 17)],
                     "totalCoins": "Canvas/Balance/totalCoins",
                     "bonusLevelButton": [f"Canvas/Levels/BonusButton{k}" for k in range(1, 6)],
                     "unblockModeLock": "GoMiniGameMode/unblockModeLock",
                     "manageTrainModeLock": "goToTrainManagerMode/manageTrainModeLock",
                     "unblockModeNoCoins": "unblockModeLock/unblockModeNoCoins",
                     "manageModeNoCoins": "manageTrainModeLock/manageModeNoCoins",
                     "_sprites": ["button", "lock"]}),
            canvas(background(),
                   # In a tall window the title has the top row to itself and the balances and the
                   # video button take a second row.
                   portrait(obj("Title", rect(TOP, (0, -60), (700, 70), pivot=CENTER), title_text("Select a level", 48)),
                            pos=(0, -90), scale=1.4),
                   portrait(button("OnBackClick", [call(ls, ls, "OnBackClick")], None, TOP_LEFT, (24, -24), (84, 84), BLUE,
                                   children=[obj("Icon", stretch(14), image("icon_back", raycast=False))], escape=True),
                            scale=1.5),
                   portrait(coin_balance("totalCoins"), pos=(-24, -200), scale=1.4),
                   portrait(button("rewardVideo", [call(ls, ls, "rewardVideo")], "+1000", TOP_LEFT, (124, -24), (220, 70),
                                   ORANGE, icon="icon_video", caption_size=28), pos=(24, -200), scale=1.4),
                   portrait(obj("Levels", rect(CENTER, (0, 30), (1100, 420)), pop_in(0.4),
                                children=levels + [portrait(obj("BonusLabel", rect(CENTER, (-470, -100), (150, 40)),
                                                                title_text("Bonus", 30, "#ffe28a")), pos=(0, -420),
                                                            scale=1.5)] + bonus),
                            pos=(0, 100), size=(1200, 1200)),
                   side_mode("GoMiniGameMode", "GoMiniGameMode", "Rerizuv izi Zuvizo", -230, "unblockModeLock",
                             "unlockUnblockMode", 5000, "unblockModeNoCoins", "#6a4fb3"),
                   side_mode("goToTrainManagerMode", "goToTrainManagerMode", "Manage Trains", 230,
                             "manageTrainModeLock", "unlockManageTrainMode", 10000, "manageModeNoCoins", GREEN)),
        ],
    }


# ---- TrainSelection (garage) ----

def garage_model(i):
    """The model of train i on its turntable: scaled down so that the whole consist fits a circle
    of GARAGE_FIT metres and turned about its own middle, so that it stays on the 46 m table and
    inside the camera's view from every side."""
    sys.path.insert(0, str(Path(__file__).resolve().parent))
    from make_driving_levels import GAP, TRAINS, WAGON_LEN
    t = TRAINS[i]
    length = t["len"] + t["wagons"] * (WAGON_LEN + GAP)
    s = min(1.0, GARAGE_FIT / length)
    middle = (t["len"] / 2 - (length - t["len"] / 2)) / 2  # z of the consist's middle, engine front at +len/2
    return {"name": "Model", "prefab": f"trains/model{i}", "position": [0, 0.2, round(-middle * s, 3)],
            "scale": [round(s, 4)] * 3}


GARAGE_FIT = 30.0


def train_selection(model_prefabs):
    h = "TrainSelectionHandler"
    on = lambda ident: [call(h, h, "OnClick", ident)]
    trains = []
    for i in range(9):
        # The points stay still while the base (and the model on it) turns.
        base = obj("CenterBase", {"type": "CenterBaseRotation", "f_RotationSpeed": 10.0},
                   {"type": "MeshRenderer", "mesh": "cylinder", "size": [46, 0.4, 46], "segments": 64,
                    "color": "#59606b"},
                   children=[garage_model(i)] if model_prefabs else [])
        kids = [obj("TrainFrontViewCameraPos", position=[0, 13.0, -44.0]),
                obj("TrainEngineTarget", position=[0, -1.0, 0.0]), base]
        trains.append(obj(f"trainNo{i}", {"type": "SelectionTrainScript",
                                          "TrainFrontViewCameraPos": f"trainNo{i}/TrainFrontViewCameraPos",
                                          "TrainEngineTarget": f"trainNo{i}/TrainEngineTarget"},
                          children=kids, active=(i == 0)))
    reward = dialog("RewardPopUp", "Free coins", "Watch a short video and earn 1000 coins.",
                    [button("RewardWatch", on("RewardWatch"), "Watch", CENTER, (-140, -120), (240, 70), GREEN,
                            icon="icon_video"),
                     button("RewardClose", on("RewardClose"), "Close", CENTER, (140, -120), (240, 70), BLUE, escape=True)],
                    size=(640, 380), switch=False)
    share = dialog("SharePopUp", "Share Railhaul",
                   "Tell your friends about Railhaul and every driving level opens for you.",
                   [button("ShareFB", on("ShareFB") + [call("SharePopUp", "ActiveSwitch", "SetActive", "0")],
                           "Share", CENTER, (-140, -120), (240, 70), GREEN, icon="icon_share"),
                    button("CloseShare", on("CloseShare") + [call("SharePopUp", "ActiveSwitch", "SetActive", "0")],
                           "Later", CENTER, (140, -120), (240, 70), BLUE, escape=True)], size=(640, 380))
    rate = dialog("RateUsPopUp", "Enjoying Railhaul?", "A rating helps other drivers find the game.",
                  [button("RateUs", on("RateUs") + [call("RateUsPopUp", "ActiveSwitch", "SetActive", "0")],
                          "Rate", CENTER, (-140, -120), (240, 70), GREEN, icon="icon_rate"),
                   button("CloseRate", on("CloseRate") + [call("RateUsPopUp", "ActiveSwitch", "SetActive", "0")],
                          "Later", CENTER, (140, -120), (240, 70), BLUE, escape=True)], size=(640, 380))
    nec = dialog("NEC", "Not enough coins", "Drive levels or watch a video to earn more coins.",
                 [button("CloseNEC", [call("NEC", "ActiveSwitch", "SetActive", "0")], "OK", CENTER, (0, -120),
                         (240, 70), GREEN, escape=True)], size=(640, 360))
    ui = obj("TrainSelectionUI", stretch(), active=False, children=[
        # In a tall window: back, home and the title on the top row, the free coins and the
        # balances on a second one, everything larger.
        portrait(obj("Title", rect(TOP, (0, -60), (600, 70), pivot=CENTER), title_text("Garage", 48)),
                 pos=(0, -90), scale=1.4),
        portrait(button("BTN_BACK", on("BTN_BACK"), None, TOP_LEFT, (24, -24), (84, 84), BLUE,
                        children=[obj("Icon", stretch(14), image("icon_back", raycast=False))], escape=True),
                 scale=1.5),
        portrait(button("TEX_COINS_PLUS", on("TEX_COINS_PLUS"), None, TOP_LEFT, (124, -24), (84, 84), BLUE,
                        children=[obj("Icon", stretch(14), image("icon_home", raycast=False))]),
                 pos=(174, -24), scale=1.5),
        portrait(coin_balance("totalCoins"), pos=(-24, -200), scale=1.4),
        portrait(button("BTN_FreeCoins", on("BTN_FreeCoins"), "Free coins", TOP_RIGHT, (-24, -106), (250, 64), ORANGE,
                        icon="icon_video", caption_size=26), anchor=TOP_LEFT, pos=(24, -200), scale=1.4),
        portrait(button("leftArrow", on("leftArrow"), None, LEFT, (30, 0), (100, 120), "#ffffffcc", sprite="arrow_left",
                        active=False), scale=1.5),
        portrait(button("rightArrow", on("rightArrow"), None, RIGHT, (-30, 0), (100, 120), "#ffffffcc",
                        sprite="arrow_right"), scale=1.5),
        # The padlock of a train not owned stands beside its price, clear of the model.
        portrait(obj("lockTexture", rect(BOTTOM, (-196, 130), (64, 64), pivot=BOTTOM), image("lock", raycast=False),
                     active=False), pos=(-290, 190), scale=1.4),
        portrait(obj("Price", rect(BOTTOM, (0, 130), (300, 64), pivot=BOTTOM), image("panel", "#00000066", raycast=False),
                     children=[obj("Coin", rect(LEFT, (12, 0), (46, 46), pivot=LEFT), image("coin", raycast=False)),
                               obj("trainCost", rect(RIGHT, (-20, 0), (210, 56), pivot=RIGHT),
                                   text("0", 34, "#ffe28a", True))]), pos=(0, 190), scale=1.4),
        portrait(button("buyBtn", on("buyBtn"), "Buy", BOTTOM, (0, 32), (300, 84), ORANGE, icon="coin", active=False),
                 pos=(0, 40), scale=1.5),
        portrait(button("playBtn", on("playBtn"), "Play", BOTTOM, (0, 32), (300, 84), GREEN, icon="icon_play"),
                 pos=(0, 40), scale=1.5),
        portrait(button("ShowRate", [call("RateUsPopUp", "ActiveSwitch", "SetActive", "1")], None, BOTTOM_LEFT, (24, 24),
                        (84, 84), BLUE, children=[obj("Icon", stretch(14), image("icon_rate", raycast=False))]),
                 pos=(24, 40), scale=1.4),
        portrait(button("ShowShare", [call("SharePopUp", "ActiveSwitch", "SetActive", "1")], None, BOTTOM_LEFT,
                        (124, 24), (84, 84), BLUE,
                        children=[obj("Icon", stretch(14), image("icon_share", raycast=False))]),
                 pos=(162, 40), scale=1.4),
        portrait(obj("donwloadNowImageSprite", rect(BOTTOM_RIGHT, (-24, 24), (220, 84), pivot=BOTTOM_RIGHT),
                     image("button", BLUE), {"type": "Button", "onClick": [call(h, h, "GoToDownload")]},
                     children=[obj("Text", stretch(), text("More games", 26, "#ffffff", True))]),
                 pos=(-24, 40), scale=1.4),
        portrait(obj("OfferButton", rect(BOTTOM_RIGHT, (-24, 120), (220, 70), pivot=BOTTOM_RIGHT), image("button", ORANGE),
                     {"type": "Button", "onClick": on("BTN_Offer")}, active=False,
                     children=[obj("Text", stretch(), text("Offer", 26, "#ffffff", True))]),
                 pos=(-24, 190), scale=1.4),
        portrait(obj("AdsNotAvailable", rect(TOP, (0, -140), (520, 60), pivot=CENTER), image("panel", RED, raycast=False),
                     active=False, children=[obj("Text", stretch(), text("No video right now", 28, "#ffffff", True))]),
                 pos=(0, -320), scale=1.4),
        reward, share, rate, nec,
    ])
    return {
        "scene": "TrainSelection",
        "comment": "Written by tools/frontend_scenes.py.",
        "objects": [
            obj(h, {"type": h,
                    "trainNo": [f"trainNo{i}" for i in range(9)],
                    "isCamRotation": True,
                    "leftArrow": "TrainSelectionUI/leftArrow", "rightArrow": "TrainSelectionUI/rightArrow",
                    "buyBtn": "TrainSelectionUI/buyBtn", "playBtn": "TrainSelectionUI/playBtn",
                    "lockTexture": "TrainSelectionUI/lockTexture", "RewardPopUp": "TrainSelectionUI/RewardPopUp",
                    "NEC": "TrainSelectionUI/NEC", "SharePopUp": "TrainSelectionUI/SharePopUp",
                    "RateUsPopUp": "TrainSelectionUI/RateUsPopUp", "OfferButton": "TrainSelectionUI/OfferButton",
                    "totalCoins": "TrainSelectionUI/Balance/totalCoins", "trainCost": "Price/trainCost",
                    "donwloadNowImageSprite": "TrainSelectionUI/donwloadNowImageSprite",
                    "AdsNotAvailable": "TrainSelectionUI/AdsNotAvailable"}),
            obj("RenderSettings", {"type": "RenderSettings", "fog": False, "skyTopColor": "#1b2a38",
                                   "skyHorizonColor": "#3d5366", "groundColor": "#2a3038",
                                   "ambientColor": "#8090a8", "ambientIntensity": 0.9}),
            obj("Directional Light", {"type": "Light", "intensity": 1.1}, rotation=[50, 30, 0]),
            obj("Floor", {"type": "MeshRenderer", "mesh": "plane", "size": [240, 1, 240], "color": "#3a4048"},
                position=[0, -0.21, 0]),
            obj("BackWall", {"type": "MeshRenderer", "mesh": "box", "size": [200, 40, 1], "color": "#4a5666"},
                position=[0, 20, 45]),
            obj("TrainSelectionCamera", {"type": "Camera", "fieldOfView": 50, "farClipPlane": 400},
                {"type": "TrainSelectionCamera", "trainSelectionUI": "Canvas/TrainSelectionUI",
                                "_StaticPos": "CameraStaticPos", "target": "trainNo0/TrainEngineTarget",
                                "fHeightDamping": 3.0, "rotationDamping": 2.5,
                                "fitRadius": round(GARAGE_FIT / 2 * 1.06, 2), "fitWidth": 0.72},
                position=[0, 14.0, -46.0]),
            obj("CameraStaticPos", position=[0, 13.0, -44.0]),
            *trains,
            canvas(ui),
        ],
    }


# ---- House advert template ----

def house_advert():
    return obj("HouseAdvert", {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5,
                               "screenMatchMode": "Expand",
                               "sortingOrder": 1000}, stretch(), image("", "#050b12ee"),
               {"type": "HouseAdvert", "Title": "Panel/Title", "Body": "Panel/Body", "Countdown": "Countdown",
                "Icon": "Panel/Picture/Icon", "AdClose": "AdClose", "rewardSeconds": 5.0},
               children=[
                   obj("Badge", rect(TOP_LEFT, (24, -24), (120, 44), pivot=TOP_LEFT), image("panel", ORANGE, raycast=False),
                       children=[obj("Text", stretch(), text("AD", 26, "#ffffff", True))]),
                   portrait(obj("Panel", rect(CENTER, (0, 0), (900, 520)), image("panel", PAPER), pop_in(0.3), children=[
                       obj("Picture", rect(TOP, (0, -30), (840, 250), pivot=TOP), image("sky_gradient", raycast=False),
                           children=[obj("Icon", rect(CENTER, (0, 0), (150, 150)), image("icon_play", raycast=False))]),
                       obj("Title", rect(CENTER, (0, -40), (840, 64)), text("", 46, INK, True)),
                       obj("Body", rect(CENTER, (0, -150), (800, 110)), text("", 30, "#26384a")),
                   ]), scale=1.3),
                   obj("Countdown", rect(BOTTOM, (0, 40), (900, 50), pivot=BOTTOM), text("", 30, "#ffffff", True)),
                   button("AdClose", [call("HouseAdvert", "HouseAdvert", "Close")], None, TOP_RIGHT, (-24, -24),
                          (84, 84), "#ffffff33", children=[obj("Icon", stretch(16), image("icon_close", raycast=False))]),
               ])


def main():
    assets = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets")
    models = (assets / "prefabs" / "trains" / "model0.json").exists()
    out = {
        "scenes/Menu.json": menu(),
        "scenes/ModeSelection.json": mode_selection(),
        "scenes/LevelSelection.json": level_selection(),
        "scenes/TrainSelection.json": train_selection(models),
        "prefabs/HouseAdvert.json": house_advert(),
    }
    for rel, doc in out.items():
        path = assets / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(json.dumps(doc, indent=1) + "\n")
        print("wrote", path)


if __name__ == "__main__":
    main()
