"""Loose image files the game opens by path (not through an atlas)."""


def jobs(src):
    return []


def run(job):
    raise ValueError(job["id"])
