import { autoUpdate, flip, offset, shift, useFloating, type Placement } from "@floating-ui/react";
import {
  useCallback,
  useEffect,
  useId,
  useLayoutEffect,
  useRef,
  useState,
  type ReactNode,
  type Ref,
} from "react";
import { Icon, type IconName } from "./icons";
import { nextMenuIndex } from "./menu-keys";
import { useOverlay } from "./overlays";

export interface MenuAction {
  kind?: "item";
  label: string;
  onSelect: () => void;
  icon?: IconName;
  /** Key hint shown at the row's end, such as "F1". */
  shortcut?: string;
  /** When set the item is disabled, and this sentence says why. */
  disabledReason?: string;
}

export interface MenuDivider {
  kind: "divider";
}

export type MenuEntry = MenuAction | MenuDivider;

/** What the trigger button must carry; spread it onto a button (IconButton forwards it). */
export interface MenuTriggerProps {
  ref: Ref<HTMLButtonElement>;
  "aria-haspopup": "menu";
  "aria-expanded": boolean;
  "aria-controls": string | undefined;
  onClick: () => void;
  onKeyDown: (event: React.KeyboardEvent<HTMLButtonElement>) => void;
}

export interface MenuButtonProps {
  /** The menu's accessible name, such as "First pane actions". */
  label: string;
  items: readonly MenuEntry[];
  renderTrigger: (props: MenuTriggerProps) => ReactNode;
  placement?: Placement;
}

const isAction = (entry: MenuEntry): entry is MenuAction => entry.kind !== "divider";

/**
 * A button that opens a menu of actions. ArrowDown, Enter or Space on the button open
 * it on the first item and ArrowUp on the last; choosing an item closes the menu and
 * returns the focus to the button before the action runs, so an action that opens a
 * dialog keeps its own focus.
 */
export function MenuButton({ label, items, renderTrigger, placement = "bottom-end" }: MenuButtonProps) {
  const menuId = useId();
  const [triggerElement, setTriggerElement] = useState<HTMLButtonElement | null>(null);
  const [open, setOpen] = useState<null | "first" | "last">(null);
  const close = useCallback(() => setOpen(null), []);
  const trigger: MenuTriggerProps = {
    ref: setTriggerElement,
    "aria-haspopup": "menu",
    "aria-expanded": open !== null,
    "aria-controls": open ? menuId : undefined,
    onClick: () => setOpen((was) => (was ? null : "first")),
    onKeyDown: (event) => {
      if (event.key === "ArrowDown" || event.key === "ArrowUp") {
        event.preventDefault();
        setOpen(event.key === "ArrowDown" ? "first" : "last");
      }
    },
  };
  return (
    <>
      {renderTrigger(trigger)}
      {open ? (
        <Menu
          id={menuId}
          label={label}
          items={items}
          anchor={triggerElement}
          placement={placement}
          initialFocus={open}
          onClose={(reason) => {
            close();
            if (reason !== "outside") triggerElement?.focus();
          }}
        />
      ) : null}
    </>
  );
}

/** Something a menu can be placed against: an element, or a point (for a context menu). */
export type MenuAnchor = Element | { getBoundingClientRect: () => DOMRect } | null;

export type MenuCloseReason = "select" | "escape" | "tab" | "outside";

export interface MenuProps {
  label: string;
  items: readonly MenuEntry[];
  anchor: MenuAnchor;
  onClose: (reason: MenuCloseReason) => void;
  id?: string;
  placement?: Placement;
  initialFocus?: "first" | "last";
}

/**
 * An open menu (overlay rank "menu"): Escape closes it through the overlay stack, Tab
 * and a press outside close it too. Callers own the open state; `MenuButton` is the
 * usual way in, and a context menu passes a point as its anchor.
 */
export function Menu({
  label,
  items,
  anchor,
  onClose,
  id,
  placement = "bottom-start",
  initialFocus = "first",
}: MenuProps) {
  const actions = items.filter(isAction);
  const reasonBase = useId();
  const itemRefs = useRef<(HTMLDivElement | null)[]>([]);
  const [active, setActive] = useState(() => (initialFocus === "last" ? actions.length - 1 : 0));
  const onCloseRef = useRef(onClose);
  useLayoutEffect(() => {
    onCloseRef.current = onClose;
  });
  const {
    refs: { setFloating, setPositionReference },
    floatingStyles,
  } = useFloating({
    placement,
    strategy: "fixed",
    middleware: [offset(4), flip({ padding: 8 }), shift({ padding: 8 })],
    whileElementsMounted: autoUpdate,
  });
  const menuRef = useRef<HTMLDivElement | null>(null);
  useOverlay("menu", true, () => onCloseRef.current("escape"));

  useLayoutEffect(() => {
    setPositionReference(anchor);
  }, [anchor, setPositionReference]);

  useEffect(() => {
    itemRefs.current[active]?.focus();
  }, [active]);

  useEffect(() => {
    const onPress = (event: PointerEvent) => {
      const target = event.target as Node | null;
      if (!target || menuRef.current?.contains(target)) return;
      if (anchor instanceof Element && anchor.contains(target)) return;
      onCloseRef.current("outside");
    };
    document.addEventListener("pointerdown", onPress, true);
    return () => document.removeEventListener("pointerdown", onPress, true);
  }, [anchor]);

  const choose = (action: MenuAction) => {
    if (action.disabledReason) return;
    onCloseRef.current("select");
    action.onSelect();
  };

  let actionIndex = -1;
  return (
    <div
      ref={(node) => {
        menuRef.current = node;
        setFloating(node);
      }}
      id={id}
      role="menu"
      aria-label={label}
      aria-orientation="vertical"
      className="layer layer-menu menu"
      style={floatingStyles}
      onKeyDown={(event) => {
        if (event.key === "Tab") {
          onCloseRef.current("tab");
          return;
        }
        if (event.key === "Enter" || event.key === " ") {
          event.preventDefault();
          const action = actions[active];
          if (action) choose(action);
          return;
        }
        if (event.ctrlKey || event.metaKey || event.altKey) return;
        const next = nextMenuIndex(
          actions.map((a) => ({ label: a.label, disabled: Boolean(a.disabledReason) })),
          active,
          event.key,
        );
        if (next === null) return;
        event.preventDefault();
        setActive(next);
        itemRefs.current[next]?.focus();
      }}
    >
      {items.map((entry, position) => {
        if (!isAction(entry))
          return <div key={`divider-${position}`} role="separator" className="menu-divider" />;
        const index = ++actionIndex;
        const reasonId = entry.disabledReason ? `${reasonBase}-reason-${index}` : undefined;
        return (
          <div
            key={`${entry.label}-${position}`}
            ref={(node) => {
              itemRefs.current[index] = node;
            }}
            role="menuitem"
            tabIndex={index === active ? 0 : -1}
            aria-disabled={entry.disabledReason ? true : undefined}
            aria-labelledby={`${reasonBase}-label-${index}`}
            aria-describedby={reasonId}
            className="menu-item"
            onClick={() => choose(entry)}
            onPointerMove={() => {
              if (index !== active) setActive(index);
            }}
          >
            {entry.icon ? <Icon name={entry.icon} size={16} /> : null}
            <span className="menu-item-text">
              <span id={`${reasonBase}-label-${index}`} className="menu-item-label">
                {entry.label}
              </span>
              {entry.disabledReason ? (
                <span id={reasonId} className="menu-item-reason">
                  {entry.disabledReason}
                </span>
              ) : null}
            </span>
            {entry.shortcut ? <kbd className="menu-item-shortcut">{entry.shortcut}</kbd> : null}
          </div>
        );
      })}
    </div>
  );
}
