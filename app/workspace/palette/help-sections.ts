// The keyboard help's sections for a search text: the shortcut table by group, then the
// list and menu keys, each section only when something in it matches.
import { keyHint } from "../../ui/key-hints";
import { LIST_AND_MENU_KEYS, SHORTCUTS, platformKeys } from "./shortcuts";

export interface HelpEntry {
  label: string;
  keys: string;
}

export interface HelpSection {
  title: string;
  entries: HelpEntry[];
}

const SECTION_ORDER = ["Workspace", "Navigation", "Panes", "Editing"] as const;
const LIST_SECTION = "Lists & menus";

/** Two shortcuts for one action ("Toggle focus mode") are one entry with both keys. */
function byLabel(entries: readonly HelpEntry[]): HelpEntry[] {
  const merged = new Map<string, HelpEntry>();
  for (const entry of entries) {
    const known = merged.get(entry.label);
    merged.set(entry.label, known ? { label: entry.label, keys: `${known.keys} / ${entry.keys}` } : entry);
  }
  return [...merged.values()];
}

export function helpSections(search: string, apple: boolean): HelpSection[] {
  const wanted = search.trim().toLowerCase();
  const matches = (entry: HelpEntry, group: string) =>
    `${entry.label} ${group} ${entry.keys}`.toLowerCase().includes(wanted);
  const sections: HelpSection[] = SECTION_ORDER.map((group) => ({
    title: group,
    entries: byLabel(
      SHORTCUTS.filter((s) => s.group === group).map((s) => ({
        label: s.label,
        keys: keyHint(s.key, "long", apple),
      })),
    ).filter((entry) => matches(entry, group)),
  }));
  sections.push({
    title: LIST_SECTION,
    entries: LIST_AND_MENU_KEYS.map((k) => ({
      label: k.label,
      keys: "key" in k ? keyHint(k.key, "long", apple) : platformKeys(k.keys, apple),
    })).filter((entry) => matches(entry, LIST_SECTION)),
  });
  return sections.filter((section) => section.entries.length > 0);
}
