"""Painters (filled in as the screens are drawn)."""
PAINTERS = {}
