#!/usr/bin/python3
"""The label check on made-up scene dumps: it passes a tidy panel and names each kind of fault."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tour  # noqa: E402


def node(cls, box, children=(), frame="", text=None, visible=True):
    d = {"class": cls, "tag": -1, "visible": visible, "position": [box[0], box[1]], "box": box,
         "children": list(children)}
    if frame:
        d["frame"] = frame
    if text is not None:
        d["text"] = text
    return d


def label(text, box, cls="LabelBMFont"):
    return node(cls, box, text=text)


def screen(*panel_children, extra=()):
    panel = node("Sprite", [100, 100, 300, 300], panel_children, frame="panel.png")
    return tour.Node(node("Scene", [0, 0, 400, 400], [panel] + list(extra)), None)


class LabelCheckTest(unittest.TestCase):
    def test_a_tidy_panel_passes(self):
        tree = screen(label("Title", [120, 260, 280, 290]), label("Body", [120, 200, 280, 240]))
        self.assertEqual(tour.check_labels(tree), [])

    def test_a_label_running_off_its_plate_is_named(self):
        tree = screen(label("Much too long a line", [80, 200, 320, 230]))
        faults = tour.check_labels(tree)
        self.assertEqual(len(faults), 1)
        self.assertIn("'Much too long a line' leaves its plate panel.png", faults[0])

    def test_labels_over_each_other_are_named_but_a_hairline_of_padding_is_not(self):
        tree = screen(label("Top", [120, 250, 280, 290]), label("Under", [120, 220, 280, 260]),
                      label("Touching", [120, 180, 280, 221.5]))
        faults = tour.check_labels(tree)
        self.assertEqual(len(faults), 1)
        self.assertIn("'Top' overlaps 'Under'", faults[0])

    def test_a_hidden_label_and_the_link_drawn_over_its_own_text_are_left_alone(self):
        hidden = node("LabelBMFont", [0, 0, 390, 390], text="Hidden", visible=False)
        tree = screen(label("Read the policy", [120, 200, 280, 230], "LabelTouchable"),
                      label("Read the policy", [120, 200, 280, 230], "LabelTouchable"), hidden)
        self.assertEqual(tour.check_labels(tree), [])

    def test_a_caption_on_a_backing_beside_it_is_checked_against_the_backing(self):
        # a score drawn over a bar that is its sibling, not its parent (as on the versus portraits)
        bar = node("Sprite", [320, 40, 390, 70], frame="bar.png")
        holder = node("Node", [300, 0, 400, 100], [bar, label("12345", [325, 42, 395, 68])])
        tree = screen(extra=[holder])
        faults = tour.check_labels(tree)
        self.assertEqual(len(faults), 1)
        self.assertIn("leaves its plate bar.png", faults[0])


if __name__ == "__main__":
    unittest.main()
