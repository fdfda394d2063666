" nebhelp for Vim and Neovim: K in normal mode, and :Nebhelp, show help on the
" word at the cursor, with the rest of its line after it. In Vim nebhelp runs
" on the terminal, and the editor's screen comes back whole after the key; in
" Neovim it runs in a floating terminal window of 80 by 25, or as much as
" fits, that closes when nebhelp ends.
"   let g:nebhelp_no_mappings = 1           " leave K as it is
"   let g:nebhelp_dir = '~/help'            " the help set; else the default one
"   let g:nebhelp_command = '/opt/bin/nebhelp'
" Load it by adding its folder to 'runtimepath' in ~/.vimrc or init.vim:
"   set runtimepath+=/path/to/contrib/vim

if exists('g:loaded_nebhelp')
  finish
endif
let g:loaded_nebhelp = 1

" nebhelp and its arguments: the line is one argument of its own, in UTF-8,
" and the cursor's column counts characters, as a terminal's cells do.
function! s:arguments() abort
  let line = getline('.')
  let cursor = strchars(strpart(line, 0, col('.') - 1)) + 1
  if &encoding !=# 'utf-8'
    let line = iconv(line, &encoding, 'utf-8')
  endif
  " A zero byte of the file comes as a line feed; either ends a word.
  let argv = [get(g:, 'nebhelp_command', 'nebhelp'),
        \ '--line=' . substitute(line, '\n', "\x01", 'g'), '--cursor=' . cursor]
  if get(g:, 'nebhelp_dir', '') !=# ''
    let argv += ['-C', expand(g:nebhelp_dir)]
  endif
  return argv
endfunction

" Vim hands the terminal over for the command; each argument is quoted for
" the shell, with Vim's own ! % # escaped, so no line content is read as code.
function! s:run_on_terminal(argv) abort
  execute 'silent !' . join(map(copy(a:argv), 'shellescape(v:val, 1)'))
  redraw!
endfunction

function! s:close(window, buffer, ...) abort
  if nvim_win_is_valid(a:window)
    call nvim_win_close(a:window, v:true)
  endif
  if nvim_buf_is_valid(a:buffer)
    execute 'bwipeout!' a:buffer
  endif
endfunction

" Neovim: a terminal window over the editor, the job started from the list.
function! s:run_in_float(argv) abort
  let width = min([80, &columns])
  let height = min([25, &lines])
  let buffer = nvim_create_buf(v:false, v:true)
  let window = nvim_open_win(buffer, v:true, {'relative': 'editor', 'style': 'minimal',
        \ 'width': width, 'height': height,
        \ 'row': (&lines - height) / 2, 'col': (&columns - width) / 2})
  let options = {'on_exit': function('s:close', [window, buffer])}
  if has('nvim-0.11')
    call jobstart(a:argv, extend(options, {'term': v:true}))
  else
    call termopen(a:argv, options)
  endif
  startinsert
endfunction

function! s:nebhelp() abort
  let argv = s:arguments()
  if !executable(argv[0])
    echohl ErrorMsg
    echomsg 'nebhelp: cannot run ' . argv[0] . '; set g:nebhelp_command or put it on the PATH'
    echohl None
    return
  endif
  if has('nvim')
    call s:run_in_float(argv)
  else
    call s:run_on_terminal(argv)
  endif
endfunction

command! -bar Nebhelp call s:nebhelp()

if !get(g:, 'nebhelp_no_mappings', 0)
  nnoremap <silent> K :<C-u>Nebhelp<CR>
endif
