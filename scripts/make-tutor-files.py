#!/usr/bin/env python3
"""Writes the tutor's topic files data/tutor/tutor.de.dcp (German) and
data/tutor/tutor.en.dcp (English): one picture container per topic with its
picture, the markup text as description and the attributes "Headline" and
"OnShow.Action". The frame data/tutor/styles.dat is kept by hand.

The pictures are drawn with ImageMagick (Debian: imagemagick); run from the
repository root:
    scripts/make-tutor-files.py
"""
import importlib.util
import os
import struct
import subprocess
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("layout", os.path.join(HERE, "make-layout-files.py"))
layout = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(layout)

SITE = "https://viduzav.kestrane.example/"
CRLF = "\r\n"


def par(*lines):
    """Paragraphs of a topic text, apart by an empty line as the markup wants."""
    return (CRLF + CRLF).join(lines)


# name, colours, picture line, (German headline, text), (English headline, text), OnShow.Action
TOPICS = [
    ("index", ("#2b579a", "#5b8fd6"), "Tutor",
     ("Willkommen bei Kestrane Viduzav", par(
         "[H]Besprechungen einfach dokumentieren[/H]Dieser Tutor zeigt Ihnen in wenigen Schritten, wie Sie mit "
         "Kestrane Viduzav Protokolle schreiben, Aufgaben verfolgen und Ihre Ergebnisse verteilen.",
         "[LIST][ITEM][LINK]grid[WITHCAPTION]Einträge schreiben[/LINK][/ITEM]"
         "[ITEM][LINK]kinds[WITHCAPTION]Arten von Einträgen[/LINK][/ITEM]"
         "[ITEM][LINK]tasks[WITHCAPTION]Aufgaben verfolgen[/LINK][/ITEM]"
         "[ITEM][LINK]print[WITHCAPTION]Drucken, PDF und Verteilen[/LINK][/ITEM]"
         "[ITEM][LINK]start[WITHCAPTION]Loslegen[/LINK][/ITEM][/LIST]"
         "[NEXT]grid[/NEXT]")),
     ("Welcome to Kestrane Viduzav", par(
         "[H]Minutes made easy[/H]This tutor shows you in a few steps how to write minutes with Kestrane "
         "Viduzav, follow up tasks and share your results.",
         "[LIST][ITEM][LINK]grid[WITHCAPTION]Writing entries[/LINK][/ITEM]"
         "[ITEM][LINK]kinds[WITHCAPTION]Kinds of entries[/LINK][/ITEM]"
         "[ITEM][LINK]tasks[WITHCAPTION]Following up tasks[/LINK][/ITEM]"
         "[ITEM][LINK]print[WITHCAPTION]Printing, PDF and sharing[/LINK][/ITEM]"
         "[ITEM][LINK]start[WITHCAPTION]Getting started[/LINK][/ITEM][/LIST]"
         "[NEXT]grid[/NEXT]")),
     ""),
    ("grid", ("#1d5fa8", "#3a8fd6"), "Einträge | Entries",
     ("Einträge schreiben", par(
         "[H]Jede Zeile ist ein Eintrag[/H]Schreiben Sie einfach los: der Text landet in der aktuellen Zeile "
         "des Protokolls. Lange Texte brechen um, die Zeile wächst mit.",
         "[LIST][ITEM][B]Eingabe[/B] legt eine neue Zeile darunter an, [B]Umschalt+Eingabe[/B] eine darüber."
         "[/ITEM][ITEM][B]Alt+Pfeil hoch/runter[/B] verschiebt die Zeile.[/ITEM]"
         "[ITEM][B]Strg+Z[/B] macht jede Änderung rückgängig.[/ITEM][/LIST]"
         "Die Spalten \"Wer\" und \"Wann\" nehmen bei Aufgaben den Verantwortlichen und den Termin auf."
         "[NEXT]kinds[/NEXT]")),
     ("Writing entries", par(
         "[H]Every line is an entry[/H]Just start typing: the text goes into the current line of the minutes. "
         "Long texts wrap, and the line grows with them.",
         "[LIST][ITEM][B]Enter[/B] adds a new line below, [B]Shift+Enter[/B] one above.[/ITEM]"
         "[ITEM][B]Alt+Up/Down[/B] moves the line.[/ITEM]"
         "[ITEM][B]Ctrl+Z[/B] undoes every change.[/ITEM][/LIST]"
         "For tasks the columns \"Who\" and \"When\" take the owner and the due date."
         "[NEXT]kinds[/NEXT]")),
     ""),
    ("kinds", ("#2e7d32", "#5fae4f"), "Strg+1 ... Strg+7",
     ("Arten von Einträgen", par(
         "[H]Was ist was?[/H]Jeder Eintrag hat eine Art, die Sie mit der Tastatur wählen:",
         "[LIST][ITEM][B]Strg+1[/B] Bereich und [B]Strg+2[/B] Thema gliedern das Protokoll.[/ITEM]"
         "[ITEM][B]Strg+3[/B] Feststellung, [B]Strg+4[/B] Beschluss, [B]Strg+5[/B] Idee[/ITEM]"
         "[ITEM][B]Strg+6[/B] Aufgabe, [B]Strg+7[/B] Unklar[/ITEM][/LIST]"
         "Die Struktur links springt zu jedem Bereich und Thema."
         "[NEXT]tasks[/NEXT]")),
     ("Kinds of entries", par(
         "[H]What is what?[/H]Every entry has a kind, chosen with the keyboard:",
         "[LIST][ITEM][B]Ctrl+1[/B] area and [B]Ctrl+2[/B] topic structure the minutes.[/ITEM]"
         "[ITEM][B]Ctrl+3[/B] finding, [B]Ctrl+4[/B] decision, [B]Ctrl+5[/B] idea[/ITEM]"
         "[ITEM][B]Ctrl+6[/B] task, [B]Ctrl+7[/B] unclear point[/ITEM][/LIST]"
         "The structure panel on the left jumps to every area and topic."
         "[NEXT]tasks[/NEXT]")),
     ""),
    ("tasks", ("#c05a00", "#f08a24"), "Aufgaben | Tasks",
     ("Aufgaben verfolgen", par(
         "[H]Nichts geht verloren[/H]Aufgaben des Protokolls können Sie in Ihre Aufgabenliste übertragen. "
         "Kestrane Viduzav zeigt deren Stand danach direkt im Protokoll an:",
         "[LIST][ITEM]\"OFFEN\", ein Prozentwert oder \"ERLEDIGT\"[/ITEM]"
         "[ITEM]rot, wenn der Termin überschritten ist[/ITEM][/LIST]"
         "Mit [B]F5[/B] wird der Stand jederzeit neu abgeglichen; die Seite \"Statistik\" zeigt ihn im Überblick."
         "[NEXT]print[/NEXT]")),
     ("Following up tasks", par(
         "[H]Nothing gets lost[/H]You can hand the tasks of the minutes over to your task list. Kestrane "
         "Viduzav then shows their state right in the minutes:",
         "[LIST][ITEM]\"OPEN\", a percentage or \"DONE\"[/ITEM]"
         "[ITEM]red when the due date has passed[/ITEM][/LIST]"
         "[B]F5[/B] brings the states up to date at any time; the page \"Statistics\" shows them at a glance."
         "[NEXT]print[/NEXT]")),
     ""),
    ("print", ("#6a3d9a", "#9b6fcb"), "PDF",
     ("Drucken, PDF und Verteilen", par(
         "[H]Ergebnisse teilen[/H]Unter [B]Datei[/B] finden Sie alles, um das Protokoll weiterzugeben:",
         "[LIST][ITEM]Drucken und PDF mit einem von sieben Druckdesigns[/ITEM]"
         "[ITEM]Verteilen per E-Mail an alle Teilnehmer[/ITEM]"
         "[ITEM]Eigene Designs mit Ihrem Logo und Ihren Farben[/ITEM][/LIST]"
         "[NEXT]start[/NEXT]")),
     ("Printing, PDF and sharing", par(
         "[H]Share your results[/H]Under [B]File[/B] you find everything to pass the minutes on:",
         "[LIST][ITEM]Printing and PDF with one of seven print designs[/ITEM]"
         "[ITEM]Sharing by mail with all participants[/ITEM]"
         "[ITEM]Designs of your own with your logo and colours[/ITEM][/LIST]"
         "[NEXT]start[/NEXT]")),
     ""),
    # Whoever has read up to here has seen the tour: it no longer opens by
    # itself at the start.
    ("start", ("#2b579a", "#93c01f"), "Los geht's | Let's go",
     ("Loslegen", par(
         "[H]Viel Erfolg![/H]Sie kennen jetzt das Wichtigste. Womit möchten Sie beginnen?",
         "[LIST][ITEM][LINK=CMD]Tutor.OpenFile(Example)[WITHCAPTION]Beispielprotokoll öffnen[/LINK][/ITEM]"
         "[ITEM][LINK=CMD]Backstage.New.Show[WITHCAPTION]Neues Protokoll anlegen[/LINK][/ITEM]"
         "[ITEM][LINK=CMD]System.Options.Dialog.Exec[WITHCAPTION]Optionen einstellen[/LINK][/ITEM]"
         "[ITEM][LINK=WEB]" + SITE + "[WITHCAPTION]Produkt-Webseite besuchen[/LINK][/ITEM][/LIST]"
         "Der Tutor startet nun nicht mehr mit dem Programm. [LINK]startup[WITHCAPTION]Einstellen...[/LINK]")),
     ("Getting started", par(
         "[H]Good luck![/H]You know the essentials now. What would you like to start with?",
         "[LIST][ITEM][LINK=CMD]Tutor.OpenFile(Example)[WITHCAPTION]Open the example minutes[/LINK][/ITEM]"
         "[ITEM][LINK=CMD]Backstage.New.Show[WITHCAPTION]Start new minutes[/LINK][/ITEM]"
         "[ITEM][LINK=CMD]System.Options.Dialog.Exec[WITHCAPTION]Set the options[/LINK][/ITEM]"
         "[ITEM][LINK=WEB]" + SITE + "[WITHCAPTION]Visit the product web site[/LINK][/ITEM][/LIST]"
         "The tutor no longer opens when the program starts. [LINK]startup[WITHCAPTION]Change...[/LINK]")),
     "Tutor.StartWith:=false"),
    ("startup", ("#555555", "#999999"), "Tutor",
     ("Tutor beim Programmstart", par(
         "[H]Wann soll der Tutor erscheinen?[/H]Sie finden den Tutor jederzeit unter [B]Extras[/B] und auf der "
         "Seite [B]Support[/B].",
         "[LIST][ITEM][LINK=CMD]Tutor.StartWith:=true[WITHCAPTION]Bei jedem Programmstart zeigen[/LINK][/ITEM]"
         "[ITEM][LINK=CMD]Tutor.StartWith:=false[WITHCAPTION]Nicht mehr beim Start zeigen[/LINK][/ITEM][/LIST]"
         "[LINK]index[WITHCAPTION]Zurück zur Übersicht[/LINK]")),
     ("The tutor at program start", par(
         "[H]When should the tutor appear?[/H]You find the tutor at any time under [B]Tools[/B] and on the "
         "page [B]Support[/B].",
         "[LIST][ITEM][LINK=CMD]Tutor.StartWith:=true[WITHCAPTION]Show at every start[/LINK][/ITEM]"
         "[ITEM][LINK=CMD]Tutor.StartWith:=false[WITHCAPTION]No longer show at start[/LINK][/ITEM][/LIST]"
         "[LINK]index[WITHCAPTION]Back to the overview[/LINK]")),
     ""),
]


def draw_picture(colours, line, path):
    """A 500 x 250 picture: the colour band, the program's name and a sketch
    of the minutes grid's rows."""
    rows = []
    for n, width in enumerate((330, 280, 360, 240)):
        top = 120 + n * 28
        rows += ["-fill", "rgba(255,255,255,0.85)", "-draw",
                 "roundrectangle 40,%d %d,%d 5,5" % (top, 40 + width, top + 20)]
        rows += ["-fill", colours[0], "-draw", "rectangle 48,%d 54,%d" % (top + 5, top + 15)]
    subprocess.run([
        "convert", "-size", "250x500", "gradient:%s-%s" % colours, "-rotate", "-90",
        "-fill", "#ffffff", "-font", "DejaVu-Sans-Bold", "-pointsize", "26",
        "-annotate", "+40+62", "Kestrane Viduzav",
        "-font", "DejaVu-Sans", "-pointsize", "17", "-annotate", "+40+94", line,
    ] + rows + ["-strip", "PNG24:" + path], check=True)
    with open(path, "rb") as f:
        return f.read()


def topic_file(english, tmp):
    block = layout.integer(len(TOPICS))
    for name, colours, line, german, english_text, action in TOPICS:
        headline, text = english_text if english else german
        png = draw_picture(colours, line, os.path.join(tmp, name + ".png"))
        attributes = ["Headline=" + headline]
        if action:
            attributes.append("OnShow.Action=" + action)
        block += layout.container(png, name, attributes, text)
    deflate = zlib.compressobj(9, zlib.DEFLATED, -15)
    packed = struct.pack("<HI", 8, zlib.crc32(block) & 0xFFFFFFFF) + deflate.compress(block) + deflate.flush()
    return (layout.ustring(layout.SIGNATURE) + layout.integer(0) + layout.integer(1) + layout.boolean(True)
            + layout.blob(packed))


def main():
    os.makedirs(os.path.join("data", "tutor"), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name, english in (("tutor.de.dcp", False), ("tutor.en.dcp", True)):
            with open(os.path.join("data", "tutor", name), "wb") as f:
                f.write(topic_file(english, tmp))


if __name__ == "__main__":
    main()
