"""The equipment screen: one picture per item of each experiment, in the
order of the names the screen prints beside them."""

import icons as I
from svgkit import circ, radstops

ITEMS = {
    1: [("balloon", I.balloon), ("bowl", lambda: I.bowl(160, 90)), ("cutter", I.cutter),
        ("plastic bottle", lambda: I.bottle(56, 150, cap="#2fae4e")), ("glass of water", I.water_glass),
        ("bottle of food coloring", I.food_color)],
    3: [("cutter", I.cutter), ("plastic bottle", lambda: I.bottle(56, 150, cap="#3fa7ff")),
        ("rubber band", I.rubber_band), ("bowl of liquid soap", lambda: I.bowl(160, 90, 0.6, "#d7b8ff", soap=True)),
        ("piece of fabric", I.fabric)],
    5: [("bowl with water", lambda: I.bowl(160, 90, 0.65)), ("compass", I.compass), ("cork", I.cork),
        ("bar magnet", I.bar_magnet), ("needle", lambda: I.needle(140, 16))],
    6: [("glue", I.glue), ("horseshoe magnet", I.magnet), ("sheet of paper", I.paper), ("push pin", I.push_pin),
        ("thread spool", I.thread_spool), ("wooden stand", I.stand)],
    7: [("air pump", I.air_pump), ("balloon", I.balloon), ("bottle lid", I.bottle_cap), ("drill", I.drill),
        ("plastic bottle", lambda: I.bottle(56, 150)), ("screwdriver", I.screwdriver), ("straw", I.straw),
        ("roll of tape", I.tape_roll), ("water jug", I.jug)],
    8: [("glass bowl", lambda: I.bowl(160, 90)), ("clay boat", I.clay_boat), ("clay lump", I.clay_lump),
        ("tongs", I.tongs), ("glass of water", I.water_glass)],
    9: [("piece of cardboard", I.cardboard), ("cutter", I.cutter), ("piece of mesh", I.mesh),
        ("plastic bottle", lambda: I.bottle(56, 150, cap="#2fae4e")), ("rubber band", I.rubber_band), ("water jug", I.jug)],
    10: [("packet of dry yeast", I.yeast_packet), ("cap with a hole", lambda: I.bottle_cap(70, 40, "#ff8a1f", hole=True)),
         ("bottle of hydrogen peroxide", I.peroxide_bottle), ("glass jar", I.jar), ("gas lighter", I.lighter),
         ("pasta sticks", I.pasta)],
    11: [("wooden stick", I.candy_stick), ("table fan", I.table_fan), ("glue", I.glue),
         ("sheet of paper", lambda: I.paper(80, 100, "#ffe066", lines=False)), ("push pin", I.push_pin),
         ("scissors", I.scissors)],
    12: [("bottle lid", lambda: I.bottle_cap(70, 40, "#3fa7ff")), ("eye dropper", I.dropper),
         ("plastic bottle full of water", lambda: I.bottle(56, 150, water=0.9, cap="#3fa7ff")),
         ("bowl of water", lambda: I.bowl(160, 90, 0.6))],
}


def add_equipment(add, fit):
    for phase, items in ITEMS.items():
        size = 120 if phase == 7 else 140
        for i, (what, make) in enumerate(items, 1):
            def draw(make=make, size=size):
                halo = circ(size / 2, size / 2, size / 2 - 2,
                            radstops([(0, "#ffffff", 0.35), (0.8, "#ffffff", 0.18), (1, "#ffffff", 0)]), "none", 0)
                return halo + fit(make(), size, size, 12)
            add("Phase%d_Equip_%d.png" % (phase, i), size, size, "equipment: %s on a soft light spot" % what, draw)
