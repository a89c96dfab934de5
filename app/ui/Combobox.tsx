import { autoUpdate, flip, offset, size, useFloating } from "@floating-ui/react";
import { useId, useState, type InputHTMLAttributes } from "react";
import { useOverlay } from "./overlays";
import { filterSuggestions } from "./suggestions";

type InputProps = Omit<
  InputHTMLAttributes<HTMLInputElement>,
  | "value"
  | "onChange"
  | "role"
  | "aria-autocomplete"
  | "aria-expanded"
  | "aria-controls"
  | "aria-activedescendant"
>;

export interface ComboboxProps extends InputProps {
  value: string;
  onValueChange: (value: string) => void;
  /** Every suggestion, in the order to offer them; typing filters them. */
  options: readonly string[];
  /** The suggestion list's accessible name; defaults to "{label} suggestions". */
  listLabel?: string;
}

/**
 * A text field with a suggestion list. Typed text is kept as it is (a new name is
 * fine); the list only helps. Down and Up move the active suggestion (the field names
 * it as its active descendant), Enter picks it, Escape closes the list (rank "picker",
 * so a surrounding sidebar or dialog keeps its own Escape). Enter with no active
 * suggestion is left to the form, which submits.
 */
export function Combobox({
  value,
  onValueChange,
  options,
  listLabel,
  onKeyDown,
  onBlur,
  ...input
}: ComboboxProps) {
  const listId = useId();
  const [open, setOpen] = useState(false);
  const [active, setActive] = useState(-1);
  const shown = open ? filterSuggestions(options, value) : [];
  const expanded = shown.length > 0;
  const {
    refs: { setReference, setFloating },
    floatingStyles,
  } = useFloating({
    open: expanded,
    placement: "bottom-start",
    strategy: "fixed",
    middleware: [
      offset(4),
      flip({ padding: 8 }),
      size({
        padding: 8,
        apply({ rects, availableHeight, elements }) {
          elements.floating.style.minWidth = `${rects.reference.width}px`;
          elements.floating.style.maxHeight = `${Math.max(120, Math.min(280, availableHeight))}px`;
        },
      }),
    ],
    whileElementsMounted: autoUpdate,
  });
  const close = () => {
    setOpen(false);
    setActive(-1);
  };
  useOverlay("picker", expanded, close);
  const pick = (option: string) => {
    onValueChange(option);
    close();
  };
  const optionId = (index: number) => `${listId}-option-${index}`;
  const label = input["aria-label"];

  return (
    <>
      <input
        {...input}
        ref={setReference}
        type="text"
        role="combobox"
        autoComplete="off"
        aria-autocomplete="list"
        aria-expanded={expanded}
        aria-controls={expanded ? listId : undefined}
        aria-activedescendant={expanded && active >= 0 ? optionId(active) : undefined}
        value={value}
        onChange={(event) => {
          onValueChange(event.target.value);
          setOpen(true);
          setActive(-1);
        }}
        onKeyDown={(event) => {
          onKeyDown?.(event);
          if (event.defaultPrevented || event.altKey || event.ctrlKey || event.metaKey) return;
          if (event.key === "ArrowDown" || event.key === "ArrowUp") {
            event.preventDefault();
            const list = expanded ? shown : filterSuggestions(options, value);
            if (!expanded) setOpen(true);
            if (list.length === 0) return;
            const down = event.key === "ArrowDown";
            setActive((was) => {
              if (!expanded || was < 0) return down ? 0 : list.length - 1;
              return (was + (down ? 1 : -1) + list.length) % list.length;
            });
          } else if (event.key === "Enter" && expanded && active >= 0) {
            event.preventDefault();
            pick(shown[active]!);
          }
        }}
        onBlur={(event) => {
          close();
          onBlur?.(event);
        }}
      />
      {expanded ? (
        <ul
          ref={setFloating}
          id={listId}
          role="listbox"
          aria-label={listLabel ?? (label ? `${label} suggestions` : "Suggestions")}
          className="layer layer-picker listbox"
          style={floatingStyles}
        >
          {shown.map((option, index) => (
            <li
              key={`${index}-${option}`}
              id={optionId(index)}
              role="option"
              aria-selected={index === active}
              className="listbox-option"
              // Keep the focus in the field; the click picks.
              onMouseDown={(event) => event.preventDefault()}
              onClick={() => pick(option)}
            >
              {option}
            </li>
          ))}
        </ul>
      ) : null}
    </>
  );
}
