#!/usr/bin/env python3
"""Reads an HTML page and prints what a mail client would find in it as
JSON: the elements inside and after the head, the title, and the cells of
every body row with their ids. Line breaks (<br>) in a cell become "\n"."""
import json
import sys
from html.parser import HTMLParser


class Page(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack = []
        self.in_head = []
        self.before_body = []
        self.title = None
        self.rows = []
        self.ids = []
        self.cell = None
        self.charset = None
        self.body_seen = False

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if "head" in self.stack:
            self.in_head.append(tag)
        elif not self.body_seen and tag not in ("html", "head", "body"):
            self.before_body.append(tag)
        if tag == "body":
            self.body_seen = True
        if tag == "meta" and "content" in attrs:
            content = attrs["content"].lower()
            if "charset=" in content:
                self.charset = content.split("charset=")[1].strip()
        if tag == "br":
            if self.cell is not None:
                self.cell.append("\n")
            return
        if tag in ("meta", "col"):
            return
        self.stack.append(tag)
        if tag == "tr" and "tbody" in self.stack:
            self.rows.append([])
            self.ids.append([])
        if tag == "td" and self.rows:
            self.cell = []
            self.ids[-1].append(attrs.get("id"))
        if tag == "title":
            self.title = ""

    def handle_endtag(self, tag):
        if tag == "td" and self.cell is not None:
            self.rows[-1].append("".join(self.cell))
            self.cell = None
        while self.stack:
            if self.stack.pop() == tag:
                break

    def handle_data(self, data):
        if self.cell is not None:
            self.cell.append(data)
        elif self.stack and self.stack[-1] == "title":
            self.title += data


data = open(sys.argv[1], "rb").read()
page = Page()
page.feed(data.decode("utf-8"))
page.close()
print(json.dumps({"in_head": page.in_head, "before_body": page.before_body, "title": page.title, "charset": page.charset,
                  "rows": page.rows, "ids": page.ids}))
